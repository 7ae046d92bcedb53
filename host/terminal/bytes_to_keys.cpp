#include "bytes_to_keys.h"

#include <termkey.h>

#include <string>
#include <string_view>
#include <vector>

#include "keys_to_bios_words.h"
#include "key_sequence_guard.h"
#include "terminfo_keys.h"

namespace host {

struct KeyDecoder {
    std::string term;
    std::vector<KeySequence> sequences;
    TermKey* library = nullptr;
    KeySequenceGuard guard;
    // Bytes neither read as a terminfo sequence nor handed to libtermkey yet.
    std::string pending;
    bool report_expected = false;
};

namespace {

constexpr char escape = '\x1b';
// As much as a terminal sends for a few keys at once; more waits in the terminal.
constexpr size_t pending_limit = 256;

bool library_holds_bytes(const KeyDecoder& decoder) {
    return termkey_get_buffer_remaining(decoder.library) < termkey_get_buffer_size(decoder.library);
}

// A cursor position report, CSI row ; column R, at the start of the bytes:
// its length, or 0 when it is none (yet); `partial` when the bytes end
// where one could still go on.
size_t position_report(std::string_view bytes, bool& partial, int& row, int& column) {
    constexpr size_t most_digits = 4;
    partial = false;
    size_t at = 0;
    const auto next_is = [&](char c) {
        if (at == bytes.size()) partial = true;
        return at < bytes.size() && bytes[at++] == c;
    };
    const auto number = [&](int& value) {
        const size_t start = at;
        for (value = 0; at < bytes.size() && at - start < most_digits && bytes[at] >= '0' && bytes[at] <= '9'; ++at)
            value = value * 10 + (bytes[at] - '0');
        if (at == bytes.size()) partial = true;
        return at > start && at < bytes.size();
    };
    if (!next_is(escape) || !next_is('[') || !number(row) || !next_is(';') || !number(column) || !next_is('R'))
        return 0;
    return at;
}

// Where the bytes handed to libtermkey in one piece end: before the next
// ESC, which starts another key.
size_t piece_end(const std::string& pending, size_t from) {
    const size_t next = pending.find(escape, from);
    return next == std::string::npos ? pending.size() : next;
}

TermKey* start_library(const std::string& term) {
    // Without a TERM, unibilium would fail an assertion.
    return termkey_new_abstract(term.empty() ? "dumb" : term.c_str(), TERMKEY_FLAG_NOTERMIOS);
}

void restart_library(KeyDecoder& decoder) {
    if (TermKey* const fresh = start_library(decoder.term)) {
        termkey_destroy(decoder.library);
        decoder.library = fresh;
    }
}

void hand_to_library(KeyDecoder& decoder, size_t count) {
    if (!library_holds_bytes(decoder)) decoder.guard = {};
    const size_t room = termkey_get_buffer_remaining(decoder.library);
    if (count > room) count = room;
    std::string piece = decoder.pending.substr(0, count);
    decoder.pending.erase(0, count);
    piece.resize(guard_key_bytes(decoder.guard, piece.data(), piece.size()));
    termkey_push_bytes(decoder.library, piece.data(), piece.size());
}

enum class Outcome { key, wait, other };

// The pending bytes read as a terminfo sequence, alone or after an ESC for Alt.
Outcome terminfo_key(KeyDecoder& decoder, bool force, TermKeyKey& key) {
    const std::string_view bytes = decoder.pending;
    for (const size_t alt : {size_t(0), size_t(1)}) {
        if (alt == 1 && (bytes.size() < 2 || bytes[0] != escape)) break;
        const SequenceMatch match = match_key_sequence(decoder.sequences, bytes.substr(alt));
        if (match.longer_possible && !force) return Outcome::wait;
        if (match.whole) {
            key = match.whole->key;
            if (alt) key.modifiers |= TERMKEY_KEYMOD_ALT;
            decoder.pending.erase(0, alt + match.whole->bytes.size());
            return Outcome::key;
        }
    }
    return Outcome::other;
}

// A late answer to a cursor position query dropped; false when the bytes
// may still become one.
bool drop_position_report(KeyDecoder& decoder, bool force) {
    if (!decoder.report_expected) return true;
    bool partial;
    int row, column;
    const size_t length = position_report(decoder.pending, partial, row, column);
    if (partial && !force) return false;
    if (length > 0) {
        decoder.pending.erase(0, length);
        decoder.report_expected = false;
    }
    return true;
}

bool next_key(KeyDecoder& decoder, bool force, TermKeyKey& key) {
    for (;;) {
        // What libtermkey holds came before the pending bytes.
        if (library_holds_bytes(decoder)) {
            if (termkey_getkey(decoder.library, &key) == TERMKEY_RES_KEY) return true;
            // The start of a sequence: its rest, unless a new key starts, the
            // wait is over or the library is full.
            const bool room = termkey_get_buffer_remaining(decoder.library) > 0;
            if (room && !decoder.pending.empty() && decoder.pending[0] != escape) {
                hand_to_library(decoder, piece_end(decoder.pending, 0));
                continue;
            }
            if (room && decoder.pending.empty() && !force) return false;
            const size_t held = termkey_get_buffer_remaining(decoder.library);
            if (termkey_getkey_force(decoder.library, &key) == TERMKEY_RES_KEY) return true;
            // Bytes it can make nothing of, even forced, are dropped with it.
            if (termkey_get_buffer_remaining(decoder.library) == held) restart_library(decoder);
            continue;
        }
        if (decoder.pending.empty()) return false;
        if (!drop_position_report(decoder, force)) return false;
        if (decoder.pending.empty()) continue;
        switch (terminfo_key(decoder, force, key)) {
            case Outcome::key: return true;
            case Outcome::wait: return false;
            case Outcome::other: break;
        }
        // ESC ESC is Alt with Esc, or with the sequence after it.
        const bool two_escapes =
            decoder.pending.size() > 1 && decoder.pending[0] == escape && decoder.pending[1] == escape;
        hand_to_library(decoder, piece_end(decoder.pending, two_escapes ? 2 : 1));
    }
}

}  // namespace

KeyDecoder* new_key_decoder(const char* term) {
    const std::string name = term ? term : "";
    TermKey* const library = start_library(name);
    if (!library) return nullptr;
    KeyDecoder* const decoder = new KeyDecoder;
    decoder->term = name;
    decoder->library = library;
    decoder->sequences = terminfo_key_sequences(term);
    return decoder;
}

void delete_key_decoder(KeyDecoder* decoder) {
    if (!decoder) return;
    termkey_destroy(decoder->library);
    delete decoder;
}

size_t key_decoder_room(const KeyDecoder& decoder) {
    return decoder.pending.size() < pending_limit ? pending_limit - decoder.pending.size() : 0;
}

void push_key_bytes(KeyDecoder& decoder, const char* bytes, size_t count) { decoder.pending.append(bytes, count); }

bool key_bytes_held(const KeyDecoder& decoder) { return !decoder.pending.empty() || library_holds_bytes(decoder); }

bool next_key_word(KeyDecoder& decoder, bool force, uint16_t& word) {
    for (;;) {
        // Cleared, since the library leaves the fields a key does not use as they were.
        TermKeyKey key = {};
        if (!next_key(decoder, force, key)) return false;
        if (bios_word_for_key(key, word)) return true;
    }
}

void expect_position_report(KeyDecoder& decoder) { decoder.report_expected = true; }

bool take_position_report(KeyDecoder& decoder, int& row, int& column) {
    if (!decoder.report_expected) return false;
    for (size_t at = decoder.pending.find(escape); at != std::string::npos; at = decoder.pending.find(escape, at + 1)) {
        bool partial;
        const size_t length = position_report(std::string_view(decoder.pending).substr(at), partial, row, column);
        if (length == 0) continue;
        decoder.pending.erase(at, length);
        decoder.report_expected = false;
        return true;
    }
    return false;
}

}  // namespace host
