// What the host dialog accepts as an address, one case a line with its reason.
#include <gtest/gtest.h>

#include <string>

#include "monitor/host_address.h"

namespace {

struct AddressCase {
    const char* typed;
    bool accepted;
    const char* why;
};

const AddressCase kAddressCases[] = {
    {"127.0.0.1", true, "four parts"},
    {"10.0.0.255", true, "a single 0 is a part, 255 the largest"},
    {"0.0.0.0", false, "the unspecified address: no echo goes there"},
    {"255.255.255.255", false, "broadcast, and the parser's value for no address"},
    {"010.0.0.1", false, "the parser reads a leading zero as octal: 8.0.0.1"},
    {"10.0.0.01", false, "a leading zero in the last part"},
    {"08.1.1.1", false, "no octal number: would go to the name lookup"},
    {"00.1.1.1", false, "two zeros"},
    {"198.18.1.2", true, "test network"},
    {"1.2.3", false, "the short form would probe 1.2.0.3"},
    {"256.1.1.1", false, "a part over 255 is neither an address nor a name"},
    {"1.2.3.4.5", false, "five numeric parts"},
    {"1..2.3", false, "an empty part"},
    {"1.2.3.", false, "a trailing dot leaves an empty label"},
    {"0x7f.0.0.1", false, "hex parts"},
    {"1.2.3.0004", false, "more than three digits"},
    {"localhost", true, "one label"},
    {"slow.qerno.test", true, "dotted name"},
    {"a-b.example", true, "inner hyphen"},
    {"-a.example", false, "label starting with a hyphen"},
    {"a-.example", false, "label ending with a hyphen"},
    {"a_b.example", false, "underscore"},
    {"host name", false, "inner blank"},
    {"1.2.3.4a", true, "last label has a letter: a name"},
    {"web.123", false, "last label all digits"},
    {"网络", false, "not letters, digits or hyphens"},
    {"", false, "nothing"},
    {"   ", false, "blanks only (trimmed: nothing)"},
};

TEST(HostAddress, AcceptsDottedAddressesAndHostNamesOnly) {
    for (const AddressCase& c : kAddressCases)
        EXPECT_EQ(IsMonitorableAddress(TrimBlanks(c.typed)), c.accepted) << c.typed << ": " << c.why;
}

TEST(HostAddress, NameAndLabelLengthLimits) {
    const std::string label63(63, 'a');
    EXPECT_TRUE(IsHostName(Text(label63)));
    EXPECT_FALSE(IsHostName(Text(label63 + "a")));
    // 4 labels of 63 and 3 dots: 255 characters, past the 253 limit.
    std::string name = label63 + "." + label63 + "." + label63 + "." + std::string(61, 'b');
    ASSERT_EQ(name.size(), 253u);
    EXPECT_TRUE(IsHostName(Text(name)));
    EXPECT_FALSE(IsHostName(Text(name + "b")));
}

TEST(HostAddress, TrimsBlanksAtBothEndsOnly) {
    EXPECT_EQ(TrimBlanks(" 127.0.0.1 "), Text("127.0.0.1"));
    EXPECT_EQ(TrimBlanks("\t web \t"), Text("web"));
    EXPECT_EQ(TrimBlanks("a b"), Text("a b"));
    EXPECT_EQ(TrimBlanks("   "), Text());
}

// The threshold boxes' texts: a whole number or nothing; anything else has
// no value (it was stored as 0 before).
TEST(HostAddress, ThresholdTextsAreWholeNumbersOrNothing) {
    const struct {
        const char* typed;
        bool number;
        std::int32_t value;
        const char* why;
    } cases[] = {
        {"", true, 0, "an empty box shows 0"},
        {"30", true, 30, "digits"},
        {"007", true, 7, "leading zeros are decimal here"},
        {"-15", true, -15, "a number, out of range for the check"},
        {"-0", true, 0, "minus zero"},
        {" 40\t", true, 40, "blanks around a pasted number"},
        {"99999999999", true, 2147483647, "clamped as the box shows it"},
        {"-99999999999", true, -2147483647 - 1, "clamped at the bottom"},
        {"--5", false, 0, "two minus signs"},
        {"1-2", false, 0, "a minus inside"},
        {"-", false, 0, "a minus alone"},
        {"+5", false, 0, "a plus sign is not typed in the box"},
        {"3 0", false, 0, "an inner blank"},
        {"３０", false, 0, "full-width digits"},
    };
    for (const auto& c : cases) {
        std::int32_t value = 12345;
        EXPECT_EQ(ReadWholeNumber(c.typed, value), c.number) << c.typed << ": " << c.why;
        if (c.number) {
            EXPECT_EQ(value, c.value) << c.typed << ": " << c.why;
        }
    }
}

TEST(HostAddress, ThresholdsFromZeroToAMinute) {
    EXPECT_FALSE(IsValidThreshold(-5));
    EXPECT_TRUE(IsValidThreshold(0));
    EXPECT_TRUE(IsValidThreshold(60000));
    EXPECT_FALSE(IsValidThreshold(60001));
}

}  // namespace
