#include "health/health_monitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <string>
#include <vector>

#include "tests/health/fake_sink.h"

namespace {

using Texts = std::vector<std::string>;

// Three hosts and a loopback one, already answering, with the hold-back
// over: each test starts from a quiet, healthy list.
class HealthMonitorTest : public ::testing::Test {
protected:
    HealthMonitorTest() : monitor(sink) {
        monitor.startHoldBack(clock.now());
        monitor.hostStarted(1, {"办公网关", "198.18.1.1"}, clock.now());
        monitor.hostStarted(2, {"远端服务器", "198.18.1.2"}, clock.now());
        monitor.hostStarted(3, {"离线主机", "198.18.1.3"}, clock.now());
        monitor.hostStarted(9, {"本机", "127.0.0.1"}, clock.now());
        cycle({1, 2, 3, 9}, {1, 2, 3, 9});
        clock.advance(kHoldBackSeconds);
        monitor.tick(clock.now());
        sink.notices.clear();
        sink.trays.clear();
    }

    // One second: every host in `hosts` reports, those in `answering` answer.
    void cycle(std::vector<int> hosts, std::vector<int> answering, int level = 1, int latency = 20) {
        clock.advance(1);
        for (int id : hosts) {
            const bool answered = std::find(answering.begin(), answering.end(), id) != answering.end();
            monitor.onCycle(id, answered, answered ? level : 4, answered ? latency : 1000, clock.now());
        }
        monitor.tick(clock.now());
    }
    void cycles(int n, std::vector<int> hosts, std::vector<int> answering) {
        for (int i = 0; i < n; ++i) cycle(hosts, answering);
    }
    void wait(double seconds) {
        for (double s = 0; s < seconds; s += 0.5) monitor.tick(clock.advance(0.5));
    }

    FakeClock clock;
    RecordingSink sink;
    HealthMonitor monitor;
};

TEST_F(HealthMonitorTest, ADownHostIsToldOnceWithItsAddressAndItsRecoveryWithTheDuration) {
    cycles(3, {1, 2, 3, 9}, {2, 3, 9});
    EXPECT_TRUE(sink.notices.empty()) << "the group waits for its window";
    wait(kNoticeGroupSeconds);
    ASSERT_EQ(sink.texts(), (Texts{"主机中断：办公网关（198.18.1.1）"}));
    EXPECT_TRUE(sink.notices[0].warning);
    EXPECT_EQ(sink.episodes, (Texts{"open 1 down @1032"}));
    EXPECT_EQ(sink.trays.back().level, TrayLevel::down);
    EXPECT_EQ(sink.trays.back().downNames, (std::vector<Text>{"办公网关"}));

    cycles(30, {1, 2, 3, 9}, {2, 3, 9});  // the episode runs on, nothing more is said
    cycles(2, {1, 2, 3, 9}, {1, 2, 3, 9});
    wait(kNoticeGroupSeconds);
    ASSERT_EQ(sink.notices.size(), 2u);
    EXPECT_EQ(sink.notices[1].text.str(), "主机恢复：办公网关（198.18.1.1），中断 35秒");
    EXPECT_FALSE(sink.notices[1].warning);
    EXPECT_EQ(sink.episodes.back(), "close 1 down @1067");
    EXPECT_EQ(sink.trays.back().level, TrayLevel::normal);
}

TEST_F(HealthMonitorTest, TransitionsWithinTheWindowOfTheFirstMakeOneNotice) {
    cycles(2, {1, 2, 3, 9}, {2, 3, 9});
    // Host 1 goes down on the next cycle, host 2 half a second later
    // (its third failure), host 3 answers on.
    clock.advance(1);
    monitor.onCycle(1, false, 4, 1000, clock.now());
    monitor.onCycle(2, false, 4, 1000, clock.advance(0.5));
    monitor.onCycle(2, false, 4, 1000, clock.advance(0.5));
    monitor.onCycle(2, false, 4, 1000, clock.advance(0.5));
    monitor.tick(clock.advance(0.4));
    EXPECT_TRUE(sink.notices.empty()) << "shown at most 2 s after the first, not before";
    monitor.tick(clock.advance(0.1));
    EXPECT_EQ(sink.texts(), (Texts{"2 台主机中断：办公网关、远端服务器"}));
    EXPECT_EQ(sink.notices[0].title.str(), "主机中断");
}

// The program's timer ticks the monitor only when noticeDue() says: each
// group is then shown exactly 2 s after its first change, never sooner,
// with every change of its window; a change after that starts a group of
// its own. (A timer that polls every 500 ms showed groups up to 2.5 s late.)
TEST_F(HealthMonitorTest, EachGroupIsDueTwoSecondsAfterItsFirstChangeAndShownByATimerThen) {
    HealthSettings s;
    s.downAfter = 1;
    s.upAfter = 1;
    monitor.setSettings(s, clock.now());
    EXPECT_FALSE(monitor.noticeDue()) << "no group waits";
    struct Change {
        double at;  // seconds after the start, off any 500 ms grid
        int host;
        bool answered;
    };
    const Change changes[] = {{0.3, 1, false}, {1.9, 2, false}, {2.4, 1, true}, {9.7, 2, true}};
    const double start = clock.seconds;
    std::vector<std::pair<long, std::string>> shown;  // ms after the start, text
    std::size_t next = 0;
    const double never = start + 1e9;
    while (next < std::size(changes) || monitor.noticeDue()) {
        const double changeAt = next < std::size(changes) ? start + changes[next].at : never;
        const double due = monitor.noticeDue().value_or(never);
        if (changeAt <= due) {
            clock.seconds = changeAt;
            const Change& c = changes[next++];
            monitor.onCycle(c.host, c.answered, c.answered ? 1 : 4, c.answered ? 20 : 1000, clock.now());
            continue;
        }
        clock.seconds = due - 0.001;
        monitor.tick(clock.now());
        ASSERT_EQ(sink.notices.size(), shown.size()) << "shown before its time";
        clock.seconds = due;
        monitor.tick(clock.now());
        ASSERT_EQ(sink.notices.size(), shown.size() + 1) << "not shown at its time";
        shown.emplace_back(std::lround((clock.seconds - start) * 1000), sink.notices.back().text.str());
    }
    const std::vector<std::pair<long, std::string>> expected = {
        {2300, "2 台主机中断：办公网关、远端服务器"},
        {4400, "主机恢复：办公网关（198.18.1.1），中断 2秒"},
        {11700, "主机恢复：远端服务器（198.18.1.2），中断 8秒"},
    };
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(monitor.noticeDue());
}

TEST_F(HealthMonitorTest, TheLocalNetworkIsOneNoticeAndItsRecoveryFoldsTheHostsIn) {
    cycles(3, {1, 2, 3, 9}, {9});  // every host but the loopback one fails
    wait(kNoticeGroupSeconds);
    ASSERT_EQ(sink.notices.size(), 1u);
    EXPECT_EQ(sink.notices[0].title.str(), "本地网络中断");
    EXPECT_EQ(sink.notices[0].text.str(), "本地网络中断，3 台主机均无应答");
    EXPECT_TRUE(monitor.localNetworkDown());

    cycles(60, {1, 2, 3, 9}, {9});
    EXPECT_EQ(sink.notices.size(), 1u) << "once per episode";
    // Hosts 1 and 2 answer again; host 3 stays silent.
    cycles(2, {1, 2, 3, 9}, {1, 2, 9});
    wait(kNoticeGroupSeconds);
    ASSERT_EQ(sink.notices.size(), 2u);
    EXPECT_EQ(sink.notices[1].text.str(), "本地网络已恢复，中断 1分5秒；仍中断：离线主机");
    EXPECT_FALSE(monitor.localNetworkDown());
    // Host 3's own recovery later is its own notice again.
    cycles(2, {1, 2, 3, 9}, {1, 2, 3, 9});
    wait(kNoticeGroupSeconds);
    ASSERT_EQ(sink.notices.size(), 3u);
    EXPECT_EQ(sink.notices[2].title.str(), "主机恢复");
}

TEST_F(HealthMonitorTest, TheLocalNoticeComesEvenAfterPerHostOnesAndSilencesThemWhileItLasts) {
    cycles(3, {1, 2, 3, 9}, {2, 3, 9});
    wait(kNoticeGroupSeconds);
    ASSERT_EQ(sink.notices.size(), 1u);  // host 1 alone first
    cycles(3, {1, 2, 3, 9}, {9});
    wait(kNoticeGroupSeconds);
    ASSERT_EQ(sink.notices.size(), 2u);
    EXPECT_EQ(sink.notices[1].title.str(), "本地网络中断") << "no per-host notice for 2 and 3";
    cycles(12, {1, 2, 3, 9}, {});  // the loopback host too, within the outage
    wait(kNoticeGroupSeconds);
    EXPECT_EQ(sink.notices.size(), 2u);
}

TEST_F(HealthMonitorTest, OneOtherHostAloneIsNoLocalNetwork) {
    monitor.hostStopped(2, clock.now());
    monitor.hostStopped(3, clock.now());
    cycles(3, {1, 9}, {9});
    wait(kNoticeGroupSeconds);
    EXPECT_EQ(sink.texts(), (Texts{"主机中断：办公网关（198.18.1.1）"}));
    EXPECT_FALSE(monitor.localNetworkDown());
}

// A host the user stops or edits is no evidence about the network: only
// hosts running both before and after a change decide the local outage.
TEST_F(HealthMonitorTest, StoppingOrEditingTheOneHealthyHostIsNoLocalOutage) {
    struct Case {
        const char* what;
        void (*act)(HealthMonitor&, Instant);
        std::vector<int> after;  // the hosts reporting afterwards
    };
    const Case cases[] = {
        {"stopped", [](HealthMonitor& m, Instant now) { m.hostStopped(1, now); }, {2, 3, 9}},
        {"edited", [](HealthMonitor& m, Instant now) { m.hostStarted(1, {"办公网关", "198.18.1.9"}, now); },
         {1, 2, 3, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cycles(3, {1, 2, 3, 9}, {1, 9});  // hosts 2 and 3 go down, host 1 answers on
        wait(kNoticeGroupSeconds);
        ASSERT_EQ(sink.texts(), (Texts{"2 台主机中断：远端服务器、离线主机"}));
        c.act(monitor, clock.now());
        cycles(5, c.after, {1, 9});
        wait(kNoticeGroupSeconds);
        EXPECT_FALSE(monitor.localNetworkDown());
        EXPECT_EQ(sink.notices.size(), 1u) << "no \"本地网络中断\" for a host the user stopped";
        // Afterwards the rule still works on the hosts that run: all of
        // them failing together is a local outage.
        cycles(2, c.after, c.after);
        cycles(3, c.after, {9});
        wait(kNoticeGroupSeconds);
        EXPECT_TRUE(monitor.localNetworkDown());
        ASSERT_FALSE(sink.notices.empty());
        EXPECT_EQ(sink.notices.back().title.str(), "本地网络中断");
        // Everything back for the next case.
        monitor.hostStarted(1, {"办公网关", "198.18.1.1"}, clock.now());
        cycles(3, {1, 2, 3, 9}, {1, 2, 3, 9});
        wait(kNoticeGroupSeconds);
        sink.notices.clear();
    }
}

TEST_F(HealthMonitorTest, HoldBackResetsStatesAndTellsTheHostsStillDownOnceAtItsEnd) {
    cycles(3, {1, 2, 3, 9}, {2, 3, 9});
    monitor.startHoldBack(clock.now());  // the system resumed before the group was shown
    EXPECT_EQ(monitor.reachOf(1), Reach::unknown);
    cycles(20, {1, 2, 3, 9}, {3, 9});
    EXPECT_TRUE(sink.notices.empty());
    EXPECT_EQ(sink.trays.back().down, 2) << "the icon shows what is, hold-back or not";
    cycles(10, {1, 2, 3, 9}, {3, 9});
    wait(kNoticeGroupSeconds);
    EXPECT_EQ(sink.texts(), (Texts{"2 台主机中断：办公网关、远端服务器"}));
    EXPECT_EQ(sink.episodes, (Texts{"open 1 down @1032", "open 2 down @1035"}))
        << "host 1, down before the sleep and after it, keeps its one row";
}

// A resume after a sleep: an outage under way before it is one row, ended
// by the host's first answer after it or going on when it is down again.
TEST_F(HealthMonitorTest, AnOutageOverASleepIsOneRow) {
    struct Case {
        const char* name;
        std::vector<int> answeringAfter;  // of host 1, among {1, 2}
        Texts episodes;
    } cases[] = {
        {"still down", {2}, {"open 1 down @1032"}},
        {"answers at once", {1, 2}, {"open 1 down @1032", "close 1 down @1035"}},
    };
    for (const Case& c : cases) {
        RecordingSink caseSink;
        FakeClock caseClock;
        HealthMonitor m(caseSink);
        m.hostStarted(1, {"办公网关", "198.18.1.1"}, caseClock.now());
        m.hostStarted(2, {"远端服务器", "198.18.1.2"}, caseClock.now());
        for (int i = 0; i < 3; ++i) {
            caseClock.advance(1);
            m.onCycle(1, true, 1, 20, caseClock.now());
            m.onCycle(2, true, 1, 20, caseClock.now());
        }
        caseSink.episodes.clear();
        caseClock.seconds = 1032;
        m.onCycle(1, false, 4, 1000, caseClock.now());
        m.onCycle(1, false, 4, 1000, caseClock.now());
        m.onCycle(1, false, 4, 1000, caseClock.now());
        m.startHoldBack(caseClock.advance(2));  // the system resumed
        for (int i = 0; i < 5; ++i) {
            caseClock.advance(1);
            for (int id : {1, 2}) {
                const bool answered = std::find(c.answeringAfter.begin(), c.answeringAfter.end(), id) !=
                                      c.answeringAfter.end();
                m.onCycle(id, answered, 1, 20, caseClock.now());
            }
        }
        EXPECT_EQ(caseSink.episodes, c.episodes) << c.name;
        m.closeAll(caseClock.now());
        EXPECT_EQ(caseSink.episodes.size() % 2, 0u) << c.name << ": every row opened is closed at the end";
    }
}

TEST_F(HealthMonitorTest, HighLatencyEndsWhereTheOutageBeginsWithoutABackToNormalNotice) {
    HealthSettings s;
    s.highAfter = 2;
    monitor.setSettings(s, clock.now());
    cycle({2}, {2}, 3, 250);
    cycle({2}, {2}, 3, 480);
    wait(kNoticeGroupSeconds);
    sink.notices.clear();
    cycles(3, {2}, {});
    wait(kNoticeGroupSeconds);
    EXPECT_EQ(sink.episodes, (Texts{"open 2 high @1032", "close 2 high @1036 worst 480", "open 2 down @1036"}));
    EXPECT_EQ(sink.texts(), (Texts{"主机中断：远端服务器（198.18.1.2）"}));
    EXPECT_FALSE(monitor.isHigh(2));
}

TEST_F(HealthMonitorTest, AShortenedHoldBackEndsAfterItsOwnLength) {
    monitor.setHoldBackSeconds(3);
    monitor.startHoldBack(clock.now());
    cycles(2, {1, 2, 3, 9}, {2, 3, 9});
    EXPECT_TRUE(monitor.holdingBack());
    cycles(1, {1, 2, 3, 9}, {2, 3, 9});
    EXPECT_FALSE(monitor.holdingBack());
    wait(kNoticeGroupSeconds);
    EXPECT_EQ(sink.texts(), (Texts{"主机中断：办公网关（198.18.1.1）"}));
}

TEST_F(HealthMonitorTest, AMutedHostSaysNothingButCountsAndKeepsItsEpisodes) {
    monitor.setMuted(1, true);
    cycles(3, {1, 2, 3, 9}, {2, 3, 9});
    wait(kNoticeGroupSeconds);
    EXPECT_TRUE(sink.notices.empty());
    EXPECT_EQ(sink.episodes, (Texts{"open 1 down @1032"}));
    EXPECT_EQ(sink.trays.back().level, TrayLevel::down);
    monitor.setMuted(1, false);
    cycles(2, {1, 2, 3, 9}, {1, 2, 3, 9});
    wait(kNoticeGroupSeconds);
    EXPECT_EQ(sink.notices.size(), 1u);
}

TEST_F(HealthMonitorTest, AStoppedHostLeavesTheCountsAtOnceAndItsLateReportsAreIgnored) {
    cycles(3, {1, 2, 3, 9}, {2, 3, 9});
    monitor.hostStopped(1, clock.now());
    EXPECT_EQ(sink.episodes.back(), "close 1 down @1034");
    EXPECT_EQ(sink.trays.back().level, TrayLevel::normal);
    EXPECT_EQ(sink.trays.back().normal, 3);
    cycles(5, {1}, {});  // its task's last messages still arrive
    wait(kNoticeGroupSeconds);
    EXPECT_TRUE(sink.notices.empty()) << "its pending notice went with it";
    EXPECT_EQ(monitor.reachOf(1), Reach::unknown);
}

TEST_F(HealthMonitorTest, HighLatencyOpensAnEpisodeWithItsWorstAndKZeroEndsIt) {
    HealthSettings s;
    s.highAfter = 3;
    monitor.setSettings(s, clock.now());
    cycle({2}, {2}, 3, 250);
    cycle({2}, {2}, 3, 480);
    cycle({2}, {2}, 3, 300);
    wait(kNoticeGroupSeconds);
    EXPECT_EQ(sink.texts(), (Texts{"延迟过高：远端服务器（198.18.1.2），300 ms"}));
    EXPECT_EQ(sink.trays.back().level, TrayLevel::high);
    s.highAfter = 0;
    monitor.setSettings(s, clock.now());
    EXPECT_EQ(sink.episodes, (Texts{"open 2 high @1032", "close 2 high @1036 worst 480"}));
    EXPECT_EQ(sink.trays.back().level, TrayLevel::normal);
    EXPECT_EQ(sink.notices.size(), 1u) << "switching off is no recovery to announce";
}

TEST_F(HealthMonitorTest, PausedOrSwitchedOffNoticesAreNotShownButTheTrayFollows) {
    monitor.pauseUntil(clock.seconds + 3600);
    cycles(3, {1, 2, 3, 9}, {2, 3, 9});
    wait(kNoticeGroupSeconds);
    EXPECT_TRUE(sink.notices.empty());
    EXPECT_EQ(sink.trays.back().level, TrayLevel::down);
    monitor.resumeNotices();
    HealthSettings off;
    off.alerts = false;
    monitor.setSettings(off, clock.now());
    cycles(3, {1, 2, 3, 9}, {3, 9});
    wait(kNoticeGroupSeconds);
    EXPECT_TRUE(sink.notices.empty());
    monitor.setSettings({}, clock.now());
    cycles(2, {1, 2, 3, 9}, {1, 2, 3, 9});
    wait(kNoticeGroupSeconds);
    EXPECT_EQ(sink.notices.size(), 1u);
}

TEST(HealthMonitor, TheTrayIsGreyWithoutHostsAndToldOnlyOfChanges) {
    FakeClock clock;
    RecordingSink sink;
    HealthMonitor monitor(sink);
    monitor.hostStarted(1, {"a", "198.18.1.1"}, clock.now());
    monitor.onCycle(1, true, 1, 10, clock.advance(1));
    monitor.onCycle(1, true, 1, 10, clock.advance(1));
    monitor.hostStopped(1, clock.now());
    ASSERT_EQ(sink.trays.size(), 2u) << "the unknown-to-up step changes no count";
    EXPECT_EQ(sink.trays[0].level, TrayLevel::normal);
    EXPECT_EQ(sink.trays[1].level, TrayLevel::idle);
}

TEST(HealthMonitor, LoopbackAddresses) {
    EXPECT_TRUE(IsLoopbackAddress("127.0.0.1"));
    EXPECT_TRUE(IsLoopbackAddress("127.5.6.7"));
    EXPECT_TRUE(IsLoopbackAddress("localhost"));
    EXPECT_FALSE(IsLoopbackAddress("198.18.1.1"));
    EXPECT_FALSE(IsLoopbackAddress("1127.0.0.1"));
    EXPECT_FALSE(IsLoopbackAddress("127host.example"));
}

}  // namespace
