/*
 * Checks how a find data area in DOS's layout is unpacked into a record's attribute, time stamp,
 * size and name. area_of builds such an area inside a record, unpack works on that record in
 * place, and the tests then compare its fields. The range test passes packed date and time words
 * straight to unpack_stamp.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../../../dos/find_area.h"

namespace {

// Stores the low byte first, so CD15h goes in as 15h, CDh.
void put_word(dos::FindRecord& record, int at, uint16_t value) {
    record.search_state[at] = uint8_t(value);
    record.search_state[at + 1] = uint8_t(value >> 8);
}

// A find data area as DOS leaves it: state bytes, attribute, time, date, size, name.
dos::FindRecord area_of(uint8_t attribute, uint16_t date, uint16_t time, uint32_t size, const char* name) {
    dos::FindRecord record;
    // The filler is not zero, so a name read past its own zero byte, or a change to the bytes
    // before the attribute, can show up.
    std::memset(record.search_state, 0xAA, sizeof record.search_state);
    record.search_state[dos_find_area::attribute_at] = attribute;
    put_word(record, dos_find_area::time_at, time);
    put_word(record, dos_find_area::date_at, date);
    put_word(record, dos_find_area::file_size_at, uint16_t(size));
    put_word(record, dos_find_area::file_size_at + 2, uint16_t(size >> 16));
    std::memcpy(record.search_state + dos_find_area::name_at, name, std::strlen(name) + 1);
    return record;
}

constexpr uint16_t packed_date(int year, int month, int day) { return uint16_t((year - 1980) << 9 | month << 5 | day); }
// Seconds are packed in units of two: 58 becomes 29, and an odd second would be rounded down.
constexpr uint16_t packed_time(int hour, int minute, int second) {
    return uint16_t(hour << 11 | minute << 5 | second / 2);
}

TEST(DosFindArea, UnpacksEveryField) {
    dos::FindRecord record = area_of(0x21, packed_date(1992, 2, 29), packed_time(15, 4, 58), 123456789, "MAIN.C");
    dos_find_area::unpack(record);
    EXPECT_EQ(record.attribute, 0x21);
    EXPECT_EQ(record.stamp.year, 1992);
    EXPECT_EQ(record.stamp.month, 2);
    EXPECT_EQ(record.stamp.day, 29);
    EXPECT_EQ(record.stamp.hour, 15);
    EXPECT_EQ(record.stamp.minute, 4);
    EXPECT_EQ(record.stamp.second, 58);
    EXPECT_EQ(record.stamp.nanosecond, 0u);
    EXPECT_EQ(record.size, 123456789);
    EXPECT_EQ(std::string(record.name.chars, record.name.length), "MAIN.C");
    // The search state stays as DOS left it, for the next call.
    EXPECT_EQ(record.search_state[0], 0xAA);
    EXPECT_EQ(record.search_state[20], 0xAA);
}

TEST(DosFindArea, StampsAtTheEndsOfTheRange) {
    const dos::FileStamp first = dos_find_area::unpack_stamp(0x0021, 0x0000);
    EXPECT_EQ(first.year, 1980);
    EXPECT_EQ(first.month, 1);
    EXPECT_EQ(first.day, 1);
    EXPECT_EQ(first.hour, 0);
    EXPECT_EQ(first.second, 0);
    // FF9Fh splits into 127, 12 and 31, and 1980 + 127 is 2107; BF7Dh splits into 23, 59 and 29,
    // and 29 units are 58 seconds.
    const dos::FileStamp last = dos_find_area::unpack_stamp(0xFF9F, 0xBF7D);
    EXPECT_EQ(last.year, 2107);
    EXPECT_EQ(last.month, 12);
    EXPECT_EQ(last.day, 31);
    EXPECT_EQ(last.hour, 23);
    EXPECT_EQ(last.minute, 59);
    EXPECT_EQ(last.second, 58);
}

TEST(DosFindArea, SizesAreSigned32Bit) {
    // The top bit of the stored size is its sign, so 80000000h has to come out as -2147483648.
    dos::FindRecord record = area_of(0x20, packed_date(2000, 1, 1), 0, 0x80000000u, "BIG.DAT");
    dos_find_area::unpack(record);
    EXPECT_EQ(record.size, INT32_MIN);
}

TEST(DosFindArea, NameOfTwelveCharactersEndsAtItsZeroByte) {
    dos::FindRecord record = area_of(0x20, packed_date(2000, 1, 1), 0, 1, "ABCDEFGH.TXT");
    dos_find_area::unpack(record);
    EXPECT_EQ(std::string(record.name.chars, record.name.length), "ABCDEFGH.TXT");
}

}  // namespace
