// Directory search: find first and find next, with the find data area held
// in the record itself so that every search keeps its own. DOS leaves out
// the hidden, system, directory and volume entries the attributes do not ask for.
#include "../common/services.h"
#include "calls.h"
#include "find_area.h"

namespace dos {
namespace {

// Makes the record's area the current one (1Ah), then runs the search call.
int search(FindRecord& record, dos_calls::Registers& r) {
    dos_calls::Registers area;
    area.ax = 0x1A00;
    area.dx = dos_calls::offset_of(record.search_state);
    dos_calls::call_dos(area);
    dos_calls::call_dos(r);
    if (r.carry) return r.ax;
    dos_find_area::unpack(record);
    return no_error;
}

}  // namespace

int find_first(Text mask, uint8_t attributes, FindRecord& record) {
    const dos_calls::ZeroEnded name(mask);
    if (!name.fits) return error_path_not_found;
    dos_calls::Registers r;
    r.ax = 0x4E00;
    r.cx = attributes;
    r.dx = dos_calls::offset_of(name.chars);
    return search(record, r);
}

int find_next(FindRecord& record) {
    dos_calls::Registers r;
    r.ax = 0x4F00;
    return search(record, r);
}

}  // namespace dos
