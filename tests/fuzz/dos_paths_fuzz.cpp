// DOS paths and masks on the host: resolving, searching, opening and
// changing directory. The input is the path on drive C, a small tree with
// names that differ only in case.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../../host/drives/paths.h"
#include "../../common/services.h"
#include "scratch_machine.h"

namespace {

void make_tree(const std::string& root) {
    for (const char* directory : {"dd", "DD", "Dd", "dd/g", "DD/g", "Dd/h", "Dd/h/i"})
        ::mkdir((root + "/" + directory).c_str(), 0700);
    for (const char* file : {"dd/g/F.TXT", "DD/g/f.txt", "Dd/h/i/.hidden", "ROOT.TXT"})
        fuzz::put_drive_c_file(file, nullptr, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string& root = fuzz::scratch_drive_c();
    static const bool tree_made = (make_tree(root), true);
    (void)tree_made;
    // Every path is taken on drive C, the scratch tree: the host's own file
    // system is no place to fuzz in.
    if (size > 253) return 0;
    const bool drive_named = size >= 2 && data[1] == ':';
    if (drive_named && upper_char(char(data[0])) != 'C') return 0;
    ShortText<255> on_drive_c;
    if (!drive_named) on_drive_c.append("C:");
    on_drive_c.append({reinterpret_cast<const char*>(data), int(size)});
    const Text path = on_drive_c;

    std::string host_path, directory, name;
    int drive = -1;
    if (host::resolve_path(path, host_path, &drive) && drive == 2 && host_path.rfind(root, 0) != 0) std::abort();
    host::resolve_directory_and_name(path, directory, name);

    // Each search to its end, so that none is left open.
    dos::FindRecord record;
    for (int error = dos::find_first(path, dos::attribute_archive | dos::attribute_directory, record);
         error == dos::no_error; error = dos::find_next(record)) {
    }
    dos::File file;
    if (dos::open_file(path, file) == dos::no_error) dos::close_file(file);

    // Drive C's current directory, as 47h hands it over, leads back to it.
    dos::DirectoryText current;
    constexpr int drive_c = 3;
    if (dos::change_directory(path) == dos::no_error && dos::get_current_directory(drive_c, current) == dos::no_error) {
        ShortText<3 + dos::DirectoryText::capacity()> back = Text("C:\\");
        back.append(current);
        if (dos::change_directory(back) != dos::no_error) std::abort();
    }
    dos::change_directory("C:\\");
    return 0;
}
