// Runs a fuzz target where libFuzzer is not at hand: each seed once, then
// random changes of the seeds until the time is up. It takes libFuzzer's
// form of command line, so both run the same way:
//     target [-max_total_time=SECONDS] [-runs=N] [DIRECTORY_OR_FILE...]
// An input that crashes the target or runs longer than input_seconds is
// written to ./crash-input or ./timeout-input before the run ends.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Weak, so that the program links without a sanitizer runtime; the address is then null, and main
// tests it before the call.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

using Input = std::vector<uint8_t>;

constexpr unsigned input_seconds = 10;
constexpr size_t longest_input = 4096;

// A global copy, because neither the death callback nor a signal handler can be handed the input;
// run fills it before the target starts.
Input current;

void save_current(const char* file) {
    if (FILE* out = std::fopen(file, "wb")) {
        std::fwrite(current.data(), 1, current.size(), out);
        std::fclose(out);
    }
}

void on_death() { save_current("crash-input"); }

// The default action is put back before the signal is raised again, so the process dies of the
// signal instead of coming back here. A timeout ends as SIGABRT, which also counts as a failure to
// whoever started the run.
void on_fatal_signal(int number) {
    save_current(number == SIGALRM ? "timeout-input" : "crash-input");
    std::fprintf(stderr, "%s: input saved\n", number == SIGALRM ? "timeout" : strsignal(number));
    signal(number == SIGALRM ? SIGABRT : number, SIG_DFL);
    raise(number == SIGALRM ? SIGABRT : number);
}

// Directories are walked recursively. Skipping names that begin with a dot also skips "." and
// "..", which would otherwise lead the walk round in circles. A path that cannot be examined adds
// nothing and raises no error.
void add_seeds(const std::string& path, std::vector<Input>& seeds) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return;
    if (S_ISDIR(status.st_mode)) {
        if (DIR* listing = ::opendir(path.c_str())) {
            while (const dirent* entry = ::readdir(listing))
                if (entry->d_name[0] != '.') add_seeds(path + "/" + entry->d_name, seeds);
            ::closedir(listing);
        }
    } else if (S_ISREG(status.st_mode)) {
        std::ifstream in(path, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
}

// One random change: a byte replaced, inserted or dropped, a piece of
// another seed spliced in, or a piece repeated.
Input mutated(const std::vector<Input>& seeds, std::mt19937_64& random) {
    Input input = seeds.empty() ? Input{} : seeds[random() % seeds.size()];
    const int changes = 1 + int(random() % 8);
    for (int change = 0; change < changes; ++change) {
        // The position may equal the size, which is where an insertion appends: 3 bytes give 0 to
        // 3. Replacing, dropping and repeating need an existing byte, so they test for that end
        // position and leave the input alone there.
        const size_t at = input.empty() ? 0 : random() % (input.size() + 1);
        switch (random() % 6) {
        case 0:
            if (at < input.size()) input[at] = uint8_t(random());
            break;
        case 1:
            input.insert(input.begin() + long(at), uint8_t(random()));
            break;
        case 2:
            if (at < input.size()) input.erase(input.begin() + long(at));
            break;
        case 3: {
            static const uint8_t interesting[] = {0, ' ', '\t', '\r', '\n', '"', '$', '+', '-', '.', '/', ':', '\\',
                                                  '0', '9', 'E', 'e', 0x7F, 0x80, 0xFF};
            input.insert(input.begin() + long(at), interesting[random() % sizeof interesting]);
            break;
        }
        case 4:
            if (!seeds.empty()) {
                const Input& other = seeds[random() % seeds.size()];
                if (!other.empty()) {
                    // The piece stays inside the other seed: with 10 bytes and a start of 7, the
                    // length is 1 to 3.
                    const size_t from = random() % other.size(), length = 1 + random() % (other.size() - from);
                    input.insert(input.begin() + long(at), other.begin() + long(from),
                                 other.begin() + long(from + length));
                }
            }
            break;
        default:
            if (at < input.size()) {
                const size_t length = 1 + random() % (input.size() - at);
                // Copied out first, since a vector may not be given a range of itself to insert.
                // The loop below counts down to 0 inclusive, so a draw of 0 to 3 inserts 1 to 4
                // copies.
                const Input piece(input.begin() + long(at), input.begin() + long(at + length));
                for (int times = int(random() % 4); times >= 0; --times)
                    input.insert(input.begin() + long(at), piece.begin(), piece.end());
            }
        }
        // Cut after each change, not once at the end, so repeated doubling cannot build up over
        // the 8 possible changes.
        if (input.size() > longest_input) input.resize(longest_input);
    }
    return input;
}

void run(const Input& input) {
    current = input;
    alarm(input_seconds);
    LLVMFuzzerTestOneInput(current.data(), current.size());
    alarm(0);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 1;
    long long runs = -1;
    std::vector<Input> seeds;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-max_total_time=", 16) == 0)
            seconds = std::atof(argv[i] + 16);
        else if (std::strncmp(argv[i], "-runs=", 6) == 0)
            runs = std::atoll(argv[i] + 6);
        else if (argv[i][0] != '-')
            add_seeds(argv[i], seeds);
    }
    // Under a sanitizer its own report of a fault is kept, and the input saved after it.
    if (__sanitizer_set_death_callback) {
        __sanitizer_set_death_callback(on_death);
    } else {
        for (int number : {SIGSEGV, SIGFPE, SIGBUS, SIGILL}) signal(number, on_fatal_signal);
    }
    // Needed with or without a sanitizer: targets report a broken check by std::abort, and SIGALRM
    // is the time limit that run sets for each input.
    for (int number : {SIGABRT, SIGALRM}) signal(number, on_fatal_signal);

    for (const Input& seed : seeds) run(seed);
    std::mt19937_64 random(std::random_device{}());
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long long done = 0;
    // A negative count means no limit on the number of runs. The seeds above have already run in
    // full and count towards neither limit; with -runs=0 they are all that runs.
    while ((runs < 0 || done < runs) && std::chrono::steady_clock::now() < end) {
        run(mutated(seeds, random));
        ++done;
    }
    std::fprintf(stderr, "%s: %zu seeds and %lld random inputs, no crash\n", argv[0], seeds.size(), done);
    return 0;
}
