#include "runtime/ui_job.h"

#include "runtime/thread.h"

// Shared by the UiJob (user-interface thread) and its thread. `done` and
// `owner` are touched on the user-interface thread only, `work` on the
// job's thread only; the thread handle is set before the thread can end.
struct UiJob::State {
    Work work;
    Done done;
    UiJob* owner = nullptr;  // nullptr once the UiJob is gone
    UiReceiver receiver = 0;
    ThreadHandle thread = 0;

    ~State() {
        if (thread) closeThreadHandle(thread);
    }
};

UiJob::~UiJob() {
    if (state_) state_->owner = nullptr;
}

bool UiJob::start(UiReceiver receiver, Work work, Done done) {
    if (state_) return false;
    auto state = std::make_shared<State>();
    state->work = std::move(work);
    state->done = std::move(done);
    state->owner = this;
    state->receiver = receiver;
    auto* handOff = new HandOff(state);
    if (!startThread(&UiJob::run, reinterpret_cast<std::uintptr_t>(handOff), &state->thread)) {
        delete handOff;
        return false;
    }
    state_ = std::move(state);
    return true;
}

bool UiJob::wait(int timeoutMs) { return state_ && state_->thread && waitThread(state_->thread, timeoutMs); }

int UiJob::run(std::uintptr_t argument) {
    auto* handOff = reinterpret_cast<HandOff*>(argument);
    State& state = **handOff;
    state.work();
    state.work = nullptr;  // what the work held goes now, not with the last share
    if (!postToUi(state.receiver, kUiJobDoneMessage, argument, 0)) delete handOff;
    return 0;
}

void deliverUiJob(std::uintptr_t argument) {
    const std::unique_ptr<UiJob::HandOff> handOff(reinterpret_cast<UiJob::HandOff*>(argument));
    if (!handOff || !*handOff) return;
    UiJob::State& state = **handOff;
    UiJob* owner = state.owner;
    if (!owner || owner->state_ != *handOff) return;  // its UiJob is gone or has moved on
    UiJob::Done done = std::move(state.done);
    owner->state_.reset();  // running() is false while done runs, so done may start the next
    if (done) done();
}
