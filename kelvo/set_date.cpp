#include "set_date.h"

#include "../common/frame.h"
#include "../common/services.h"
#include "../common/text_file.h"
#include "calendar.h"
#include "clock_texts.h"

namespace {

constexpr Text state_file = "\\KELVO.$$$";

void write_state_file() {
    ShortText<20> record = today_text();
    record.append("\r\n");
    record.append(time24_text());
    record.append("\r\n");
    write_text_file(state_file, record);
}

// Character by character, as two hh:mm:ss texts compare in the order of their times.
bool text_before(Text a, Text b) {
    for (int i = 0; i < a.length && i < b.length; ++i)
        if (a[i] != b[i]) return uint8_t(a[i]) < uint8_t(b[i]);
    return a.length < b.length;
}

void set_system_date(int yy, int month, int day) {
    dos::set_date({int16_t(full_year(yy)), uint8_t(month), uint8_t(day)});
}

// Year, month and day at the places "yy/mm/dd" puts them; a piece that is no number counts as 0.
void set_date_at_positions(Text date) {
    int32_t pieces[3];
    for (int i = 0; i < 3; ++i)
        if (!read_whole_number(date.from(3 * i).first(2), pieces[i])) pieces[i] = 0;
    set_system_date(pieces[0], pieces[1], pieces[2]);
}

}  // namespace

void read_state_file(ShortText<8>& stored_date, ShortText<8>& stored_time) {
    TextFile file;
    if (!open_text_file(state_file, file)) return;
    stored_date = read_line<8>(file);
    stored_time = read_line<8>(file);
    close_text_file(file);
}

ShortText<8> date_to_restore(Text stored_date, Text stored_time, Text time_now) {
    if (same_text(time_now.first(2), "00") || !text_before(time_now, stored_time)) return stored_date;
    // A damaged file names no instant to move on from.
    const double stored = date_to_serial(stored_date, stored_time);
    if (stored < 0) return stored_date;
    return serial_to_text(stored + 86400).text().first(8);
}

int set_date_from_state(Text date_word) {
    DigitPairs given;
    if (read_date_text(date_word, given)) set_system_date(given.first, given.second, given.third);

    if (same_text(today_text().text().first(2), "80")) {
        ShortText<8> stored_date = Text("01-01-80"), stored_time = midnight;
        read_state_file(stored_date, stored_time);
        set_date_at_positions(date_to_restore(stored_date, stored_time, time24_text()));
    }
    write_state_file();
    return exit_done;
}
