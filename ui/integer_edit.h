// The integer edit box: an edit box that takes only "-" and the digits from
// the keyboard (control keys pass) and, when it loses the focus, rewrites
// a whole number as the decimal of its value: clamped to the signed 32-bit
// range, and shown empty when that is 0. A text that is no whole number
// ("--5", "1-2") stays as typed: rewritten, it would be a number the user
// never typed, saved without a word.
// The user-interface thread only.
#pragma once

#include "runtime/text.h"

// Template hook: subclasses the edit box.
void attachIntegerEdit(void* edit);

// The text an integer edit box shows after losing the focus with `typed`.
Text normaliseIntegerText(const Text& typed);

// Whether a typed character is let through.
bool integerEditAccepts(unsigned ch);
