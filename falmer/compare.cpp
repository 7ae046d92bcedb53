/*
 * Finds the best file for each of two names or masks, by time stamp or by size, and says whether
 * the first beats the second. A search keeps the winner among its matches, and the same strict
 * test then sets the two winners against each other, so a tie never counts as newer or bigger. The
 * second name is searched only when the first one matched something, and an empty name in a chosen
 * record stands for no match.
 */
#include "compare.h"

#include "../common/day_count.h"
#include "../common/frame.h"

namespace {

enum class Measure { age, size };

// A name as compared, searched and echoed: cut on DOS at 80 characters, of
// which the search sees 79; on the host whole.
using Name = ShortText<dos::path_capacity(80)>;
constexpr int searched_length = dos::path_capacity(79);
constexpr int directory_part_length = dos::path_capacity(67);

int32_t seconds_of_day(const dos::FileStamp& s) { return int32_t(s.hour) * 3600 + s.minute * 60 + s.second; }

bool better(const dos::FindRecord& match, const dos::FindRecord& choice, Measure measure) {
    return measure == Measure::age ? stamp_is_newer(match.stamp, choice.stamp) : match.size > choice.size;
}

bool pick(Text name, dos::FindRecord& choice, Measure measure) {
    const Name mask = upper_case<Name::capacity()>(name);
    choice = {};
    dos::FindRecord match;
    if (dos::find_first(mask.text().first(searched_length), dos::attribute_archive, match) != dos::no_error) {
        write_out("No file matching ");
        dos::write_echoed_word(mask);
        write_out_line();
        return false;
    }
    choice = match;
    // The test is strict, so among equals the match found first stays chosen.
    while (dos::find_next(match) == dos::no_error)
        if (better(match, choice, measure)) choice = match;
    return true;
}

// Everything up to and including the last directory separator (on DOS at most 67 characters).
Text directory_part(Text name) {
    // Walks back from the end to the last separator, which stays in the part; a name without one
    // gives an empty text.
    int end = name.length;
    while (end > 0 && !dos::ends_directory_part(name[end - 1])) --end;
    return name.first(end).first(directory_part_length);
}

bool compare(Text typed1, Text typed2, Measure measure) {
    const Name name1 = typed1, name2 = typed2;
    dos::FindRecord choice1, choice2;
    bool name2_searched = false;
    bool result = false;
    if (pick(name1, choice1, measure)) {
        name2_searched = true;
        // A missing second file counts as beaten, so the result is true although no verdict line
        // is written.
        result = !pick(name2, choice2, measure) || better(choice1, choice2, measure);
    }
    // pick has already reported the mask; this line adds which of the two names it was.
    if (choice1.name.empty()) {
        write_out("No file matching name 1: ");
        dos::write_echoed_word(name1);
        write_out_line();
    }
    if (name2_searched && choice2.name.empty()) {
        write_out("No file matching name 2: ");
        dos::write_echoed_word(name2);
        write_out_line();
    }
    if (!choice1.name.empty() && !choice2.name.empty()) {
        dos::write_echoed_word(directory_part(name1));
        dos::write_echoed_word(choice1.name);
        write_out(result ? Text(" is ") : Text(" is not "));
        write_out(measure == Measure::age ? Text("newer than ") : Text("bigger than "));
        dos::write_echoed_word(directory_part(name2));
        dos::write_echoed_word(choice2.name);
        write_out_line();
    }
    return result;
}

}  // namespace

bool stamp_is_newer(const dos::FileStamp& a, const dos::FileStamp& b) {
    const int64_t days_a = day_count(a.year, a.month, a.day), days_b = day_count(b.year, b.month, b.day);
    // Each coarser unit decides alone when it differs: 23:59:59 on one day is older than 00:00:00
    // on the next.
    if (days_a != days_b) return days_a > days_b;
    const int32_t seconds_a = seconds_of_day(a), seconds_b = seconds_of_day(b);
    if (seconds_a != seconds_b) return seconds_a > seconds_b;
    return a.nanosecond > b.nanosecond;
}

bool pick_newest(Text name, dos::FindRecord& choice) { return pick(name, choice, Measure::age); }
bool pick_largest(Text name, dos::FindRecord& choice) { return pick(name, choice, Measure::size); }

bool compare_by_age(Text name1, Text name2) { return compare(name1, name2, Measure::age); }
bool compare_by_size(Text name1, Text name2) { return compare(name1, name2, Measure::size); }
