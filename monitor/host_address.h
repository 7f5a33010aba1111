// What the host dialog accepts as a host to monitor. The probe hands the
// address to the system's resolver and address parser, which accept far
// more than a person means: " 127.0.0.1 " is looked up as a name, "1.2.3"
// is the short form of 1.2.0.3, "256.1.1.1" goes to the name lookup. So
// the dialog takes only an address the user can read at a glance:
// four decimal parts 0-255 without leading zeros (the parser reads "010"
// as octal 8, and "08" is no number to it), other than 0.0.0.0 and
// 255.255.255.255 (no echo can be sent to either), or a host name (labels
// of 1-63 letters, digits and hyphens, neither first nor last a hyphen,
// joined by dots, at most 253 characters, the last label with a letter in
// it, so a dotted number that is not an address is no name either).
//
// Stored hosts are not checked: a row that breaks these rules loads and
// runs as it always did. Any thread may call these.
#pragma once

#include <cstdint>

#include "runtime/text.h"

// The text without the blanks (spaces, tabs) at either end.
Text TrimBlanks(const Text& text);

bool IsDottedAddress(const Text& text);
bool IsHostName(const Text& text);
// A dotted address or a host name, as typed (call TrimBlanks first); never
// the two addresses no echo can go to.
bool IsMonitorableAddress(const Text& text);

// A threshold box's text as a number: blanks read 0 (the box shows 0 as
// nothing); otherwise an optional "-" and digits, clamped to 32 bits as the
// box shows them. False for any other text ("--5", "1-2", "-"): no number,
// and no value to store in its place.
bool ReadWholeNumber(const Text& typed, std::int32_t& value);

constexpr std::int32_t kMinThreshold = 0;
constexpr std::int32_t kMaxThreshold = 60000;  // a minute: past that, no echo comes back
inline bool IsValidThreshold(std::int32_t ms) { return ms >= kMinThreshold && ms <= kMaxThreshold; }
