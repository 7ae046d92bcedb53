// The 43-byte find data area that DOS fills on find first and find next, and
// its packed date and time words, turned into a FindRecord. Kept free of any
// DOS call so that host tests can check it.
#pragma once

#include "../common/services.h"

namespace dos_find_area {

constexpr int size = 43;
constexpr int attribute_at = 0x15;
constexpr int time_at = 0x16;
constexpr int date_at = 0x18;
constexpr int file_size_at = 0x1A;
constexpr int name_at = 0x1E;
constexpr int name_room = 13;  // 8.3 name and its zero byte

static_assert(size <= int(sizeof dos::FindRecord::search_state));

// Date word: bits 15-9 year - 1980, 8-5 month, 4-0 day. Time word: bits
// 15-11 hour, 10-5 minute, 4-0 seconds / 2.
constexpr dos::FileStamp unpack_stamp(uint16_t date, uint16_t time) {
    return {int32_t(1980 + (date >> 9)), uint8_t(date >> 5 & 0x0F), uint8_t(date & 0x1F), uint8_t(time >> 11),
            uint8_t(time >> 5 & 0x3F),   uint8_t((time & 0x1F) * 2), 0};
}

constexpr uint32_t little_endian(const uint8_t* bytes, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

// Fills the record's fields from the find data area held in its search state.
constexpr void unpack(dos::FindRecord& record) {
    const uint8_t* area = record.search_state;
    record.attribute = area[attribute_at];
    record.stamp = unpack_stamp(uint16_t(little_endian(area + date_at, 2)), uint16_t(little_endian(area + time_at, 2)));
    // DOS sizes are signed 32-bit for the programs' comparisons.
    record.size = int32_t(little_endian(area + file_size_at, 4));
    record.name.clear();
    for (int i = 0; i < name_room && area[name_at + i] != 0; ++i) record.name.append(char(area[name_at + i]));
}

}  // namespace dos_find_area
