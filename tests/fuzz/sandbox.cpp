// The program is a shared library. A run leaves it by a long jump, in whatever state it is. Its open files are then
// closed, its heap blocks freed and its variables put back as they were when it was loaded, so that the program needs
// no code of its own for starting afresh.
#include "sandbox.h"

#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <unordered_set>
#include <utility>

#include <dlfcn.h>
#include <gnu/lib-names.h>
#include <link.h>
#include <sanitizer/allocator_interface.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <unistd.h>

namespace halcyra {
namespace {

namespace fs = std::filesystem;

constexpr long RETRY_MICROSECONDS = 1000;
constexpr std::size_t HUGE_BLOCK = 64 << 20;

struct Segment {
    std::uintptr_t start = 0;
    std::size_t size = 0;

    void* address() const { return reinterpret_cast<void*>(start); }
};

struct {
    fs::path scratch, assets;
    int (*main)(int, char**) = nullptr;
    Segment code, variables;
    std::vector<std::byte> fresh_variables;

    Sandbox_Limits limits;
    sigjmp_buf way_out;
    Sandbox_Outcome outcome;
    std::unordered_set<const volatile void*> blocks;
    std::unordered_set<std::FILE*> files;
    std::map<void*, std::size_t> mappings;
} sandbox;

/// Whether what is allocated now belongs to the program.
thread_local bool program_runs = false;

/// While one lives, allocations are the sandbox's own.
struct Interlude {
    const bool interrupted = std::exchange(program_runs, false);
    ~Interlude() { program_runs = interrupted; }
};

void note_allocation(const volatile void* block, std::size_t)
{
    if (const Interlude interlude; interlude.interrupted)
        sandbox.blocks.insert(block);
}

void note_release(const volatile void* block)
{
    if (const Interlude interlude; interlude.interrupted)
        sandbox.blocks.erase(block);
}

void require(bool success, const char* what)
{
    if (success)
        return;
    std::perror(what);
    std::abort();
}

int note_segments(dl_phdr_info* library, std::size_t, void*)
{
    if (fs::path(library->dlpi_name).filename() != fs::path(HALCYRA_FUZZED).filename())
        return 0;
    for (int i = 0; i < library->dlpi_phnum; ++i) {
        const auto& header = library->dlpi_phdr[i];
        const Segment segment{library->dlpi_addr + header.p_vaddr, header.p_memsz};
        if (header.p_type == PT_LOAD && header.p_flags & PF_X)
            sandbox.code = segment;
        if (header.p_type == PT_LOAD && header.p_flags & PF_W)
            sandbox.variables = segment;
    }
    return 1;
}

/// With the C library's own memcpy: AddressSanitizer's would stop at the gaps between the variables.
void copy_unchecked(void* to, const void* from, std::size_t size)
{
    static const auto copy = reinterpret_cast<decltype(&memcpy)>(dlsym(dlopen(LIBC_SO, RTLD_NOW), "memcpy"));
    copy(to, from, size);
}

std::uintptr_t instruction_address(const mcontext_t& machine)
{
#ifdef __aarch64__
    return machine.pc;
#else
    return machine.gregs[REG_RIP];
#endif
}

/// Only the program's own code can be left safely. Inside a library the run goes on until the next signal.
void cut_off(int, siginfo_t*, void* context)
{
    const std::size_t place = instruction_address(static_cast<ucontext_t*>(context)->uc_mcontext) - sandbox.code.start;
    if (place >= sandbox.code.size)
        return;
    sandbox.outcome = {std::nullopt, place};
    siglongjmp(sandbox.way_out, 1);
}

void set_timer(std::chrono::microseconds time)
{
    const itimerval timer{{0, RETRY_MICROSECONDS}, {time.count() / 1'000'000, time.count() % 1'000'000}};
    setitimer(ITIMER_PROF, &timer, nullptr);
}

void clear_up()
{
    program_runs = true; // closing frees some of its blocks
    for (std::FILE* file : sandbox.files)
        std::fclose(file);
    program_runs = false;
    sandbox.files.clear();
    for (const auto& [block, size] : std::exchange(sandbox.mappings, {}))
        munmap(block, size);
    for (const volatile void* block : std::exchange(sandbox.blocks, {}))
        std::free(const_cast<void*>(block));
    for (const fs::path& file : fs::directory_iterator(sandbox.scratch))
        fs::remove(file);
}

fs::path confined(const char* name)
{
    const fs::path file = fs::path(name).filename();
    return sandbox.scratch / (file.empty() || file == "." || file == ".." ? "no/such/file" : file);
}

} // namespace

void open_sandbox(const fs::path& scratch, const fs::path& assets)
{
    sandbox.scratch = scratch;
    sandbox.assets = assets;
    fs::create_directories(scratch);

    // What the C library allocates at its first use and keeps must not be taken for the program's.
    setenv("TZ", "UTC", 1);
    tzset();
    unsetenv("HCYINI");
    require(std::freopen("/dev/null", "r", stdin) && std::freopen("/dev/null", "w", stdout), "freopen");
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    __sanitizer_install_malloc_and_free_hooks(note_allocation, note_release);

    sandbox.main = reinterpret_cast<decltype(sandbox.main)>(dlsym(RTLD_NEXT, "main"));
    require(sandbox.main && dl_iterate_phdr(note_segments, nullptr), HALCYRA_FUZZED);
    sandbox.fresh_variables.resize(sandbox.variables.size);
    copy_unchecked(sandbox.fresh_variables.data(), sandbox.variables.address(), sandbox.variables.size);

    struct sigaction action = {};
    action.sa_sigaction = cut_off;
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NODEFER;
    sigaction(SIGPROF, &action, nullptr);
}

Sandbox_Outcome run_in_sandbox(std::vector<std::string> arguments, const Sandbox_Limits& limits)
{
    std::vector<char*> words;
    for (std::string& argument : arguments)
        words.push_back(argument.data());

    // Before the run and not after it, since the coverage counters are among the variables.
    copy_unchecked(sandbox.variables.address(), sandbox.fresh_variables.data(), sandbox.variables.size);
    if (sigsetjmp(sandbox.way_out, 0) == 0) {
        sandbox.limits = limits;
        set_timer(limits.time);
        program_runs = true;
        sandbox.main(static_cast<int>(words.size()), words.data());
    }
    set_timer({});
    clear_up();
    return sandbox.outcome;
}

// The linker sends these calls of the program here.
extern "C" {

void __wrap__Exit(int exit_code)
{
    sandbox.outcome = {exit_code};
    siglongjmp(sandbox.way_out, 1);
}

std::FILE* __wrap_fopen(const char* name, const char* mode)
{
    const Interlude interlude;
    const fs::path path = confined(name);
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (!file && mode[0] == 'r' && !std::strchr(mode, '+'))
        file = std::fopen((sandbox.assets / path.filename()).c_str(), mode);
    if (file)
        sandbox.files.insert(file);
    return file;
}

int __wrap_fclose(std::FILE* file)
{
    const int result = std::fclose(file);
    sandbox.files.erase(file);
    return result;
}

int __wrap_remove(const char* name)
{
    return std::remove(confined(name).c_str());
}

int __wrap_rename(const char* from, const char* to)
{
    return std::rename(confined(from).c_str(), confined(to).c_str());
}

void* __wrap_malloc(std::size_t size)
{
    return sandbox.limits.refuses_huge_blocks && size >= HUGE_BLOCK ? nullptr : std::malloc(size);
}

/// The emulated PC's memories. They are hardly touched, and AddressSanitizer would spend most of a run on them.
void* __wrap_calloc(std::size_t count, std::size_t size)
{
    const Interlude interlude;
    void* const block = mmap(nullptr, count * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    require(block != MAP_FAILED, "mmap");
    sandbox.mappings[block] = count * size;
    return block;
}

void __wrap_free(void* block)
{
    if (!sandbox.mappings.contains(block))
        std::free(block);
}

/// Writing the banner, the options and the statistics into their windows takes longer than a small render.
void ignore_message(std::string_view) {}

/// The messages are dropped, unless FUZZ_MESSAGES is set.
ssize_t __wrap_write(int, const char* text, std::size_t size)
{
    static const bool shown = std::getenv("FUZZ_MESSAGES");
    return shown ? write(STDERR_FILENO, text, size) : static_cast<ssize_t>(size);
}

int __wrap_posix_spawnp()
{
    return ENOENT;
}

void* __wrap_dlopen()
{
    return nullptr;
}

/// The sandbox frees with free() what came from new, and leaves no leak to look for.
const char* __asan_default_options()
{
    return "alloc_dealloc_mismatch=0:detect_leaks=0:handle_abort=1:quarantine_size_mb=16:allocator_release_to_os_"
           "interval_ms=-1:malloc_context_size=6";
}

const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}

} // extern "C"

} // namespace halcyra
