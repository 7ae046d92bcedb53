// Directory search: find first and find next over a host directory.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../common/services.h"
#include "../system/civil_time.h"
#include "../system/run_wide.h"
#include "../drives/directory_scan.h"
#include "../machine/machine.h"
#include "../drives/paths.h"
#include "../drives/read_only.h"

namespace dos {
namespace {

struct Search {
    DIR* listing = nullptr;
    std::string mask;
    uint8_t attributes = 0;
    bool exact_name_only = false;  // the exact name was found; nothing else to list
    std::unique_ptr<host::DirectoryScan> scan;  // from the first find next

    ~Search() {
        scan.reset();  // its helper threads done before the listing closes
        if (listing) ::closedir(listing);
    }
};

// Searches a program left before their end stay here until the run ends.
host::RunWide<std::vector<std::unique_ptr<Search>>> open_searches;

static_assert(sizeof(Search*) <= sizeof FindRecord::search_state);

// The record's open search; none when it has ended (also for a stale copy of a record).
Search* search_of(const FindRecord& record) {
    Search* search;
    std::memcpy(&search, record.search_state, sizeof search);
    const bool open = std::any_of(open_searches->begin(), open_searches->end(),
                                  [search](const std::unique_ptr<Search>& s) { return s.get() == search; });
    return open ? search : nullptr;
}

void end_search(FindRecord& record) {
    if (Search* search = search_of(record))
        std::erase_if(*open_searches, [search](const std::unique_ptr<Search>& open) { return open.get() == search; });
    std::memset(record.search_state, 0, sizeof record.search_state);
}

// "*" any run, "?" one character, case-blind; "*.*" matches every name.
bool mask_matches(const std::string& mask, const char* name) {
    if (mask == "*.*") return true;
    const char* m = mask.c_str();
    const char* star = nullptr;
    const char* star_name = nullptr;
    while (*name) {
        if (*m == '*') {
            star = m++;
            star_name = name;
        } else if (*m == '?' || (*m && upper_char(*m) == upper_char(*name))) {
            ++m;
            ++name;
        } else if (star) {
            m = star + 1;
            name = ++star_name;
        } else {
            return false;
        }
    }
    while (*m == '*') ++m;
    return *m == 0;
}

bool has_wildcards(const std::string& mask) { return mask.find_first_of("*?") != std::string::npos; }

// Names that start with "." are hidden.
uint8_t name_attribute(const char* name) { return name[0] == '.' ? attribute_hidden : 0; }

// Fills the record from the entry's status; false when the entry is gone or
// its attributes are outside the search's.
bool describe(const char* name, const host::EntryStatus& status, uint8_t attributes, FindRecord& record) {
    if (!status.found) return false;
    uint8_t attribute = name_attribute(name);
    if (S_ISDIR(status.mode))
        attribute |= attribute_directory;
    else if (S_ISREG(status.mode))
        attribute |= attribute_archive;
    else
        attribute |= attribute_system;
    if (host::is_read_only(status.mode)) attribute |= attribute_read_only;
    if ((attribute & (attribute_hidden | attribute_system | attribute_directory | attribute_volume) & ~attributes) != 0)
        return false;

    int64_t year;
    int month, day;
    const int64_t seconds = status.modified.tv_sec;
    const int64_t second_of_day = host::second_of_day(seconds);
    host::civil_from_days(host::day_of(seconds), year, month, day);
    record.attribute = attribute;
    record.stamp = {int32_t(year), uint8_t(month), uint8_t(day), uint8_t(second_of_day / 3600),
                    uint8_t(second_of_day / 60 % 60), uint8_t(second_of_day % 60), uint32_t(status.modified.tv_nsec)};
    record.size = status.size;
    record.name.assign({name, int(std::strlen(name))});
    return true;
}

// What a search may match: the mask's names, less the hidden ones unless it asks for them.
bool wanted(const Search& search, const char* name) {
    return (name_attribute(name) & ~search.attributes) == 0 && mask_matches(search.mask, name);
}

}  // namespace

int find_first(Text mask, uint8_t attributes, FindRecord& record) {
    std::memset(record.search_state, 0, sizeof record.search_state);
    std::string directory, name;
    if (!host::resolve_directory_and_name(mask, directory, name)) return error_path_not_found;
    DIR* listing = ::opendir(directory.c_str());
    if (!listing) return errno == ENOENT || errno == ENOTDIR ? error_path_not_found : error_access_denied;
    if (name.empty()) {
        ::closedir(listing);
        return error_no_more_files;
    }
    Search* search = open_searches->emplace_back(new Search{listing, name, attributes, false, nullptr}).get();
    std::memcpy(record.search_state, &search, sizeof search);
    if (!has_wildcards(name))
        for (const std::string& spelling : host::spellings_before_listing(name))
            if (describe(spelling.c_str(), host::status_of(::dirfd(listing), spelling.c_str()), attributes, record)) {
                search->exact_name_only = true;
                return no_error;
            }
    const int result = find_next(record);
    return result == error_no_more_files ? error_file_not_found : result;
}

int find_next(FindRecord& record) {
    Search* search = search_of(record);
    if (!search || search->exact_name_only) {
        end_search(record);
        return error_no_more_files;
    }
    if (!search->scan)
        search->scan = std::make_unique<host::DirectoryScan>(
            search->listing, [search](const char* name) { return wanted(*search, name); });
    const std::string* name;
    host::EntryStatus status;
    while (search->scan->next(name, status))
        if (describe(name->c_str(), status, search->attributes, record)) return no_error;
    end_search(record);
    return error_no_more_files;
}

}  // namespace dos
