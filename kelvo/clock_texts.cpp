/*
 * Formats the DOS clock's date and time as fixed-width texts, which other code cuts up by
 * position.
 */
#include "clock_texts.h"

#include "../common/services.h"
#include "calendar.h"

ShortText<8> today_text() {
    const dos::Date today = dos::get_date();
    return pairs_text(today.year % 100, today.month, today.day, '/');
}

ShortText<7> time12_text() {
    const dos::Time now = dos::get_time();
    // Midnight goes through 24 so that the subtraction below makes it 12; 13 becomes 1 and noon
    // stays 12.
    int shown_hour = now.hour == 0 ? 24 : now.hour;
    if (shown_hour > 12) shown_hour -= 12;
    ShortText<7> text = two_digits(shown_hour);
    text.append(':');
    text.append(two_digits(now.minute));
    text.append(now.hour < 12 ? Text("am") : Text("pm"));
    return text;
}

ShortText<8> time24_text() {
    const dos::Time now = dos::get_time();
    return pairs_text(now.hour, now.minute, now.second, ':');
}
