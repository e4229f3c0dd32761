// libFuzzer target: the whole dialogue driven by fuzzed bytes. The first byte chooses the
// reply source: odd, the rest is an answer file; even, the rest is typed. Every file the
// run writes lands in a scratch folder that is emptied before each input.
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include "biflect/run.h"

namespace {

// The screen of a fuzzed run: beyond its budget every write fails, and the stream throws
// (exceptions on badbit), as a screen that goes away may. The run must carry on without
// it; the report is bounded by the file-size limit, which ends the run as a full disk.
class BudgetBuffer : public std::streambuf {
  public:
    explicit BudgetBuffer(std::size_t budget) : left_(budget) {}

  protected:
    int overflow(int c) override {
        if (left_ == 0) return traits_type::eof();
        --left_;
        return c == EOF ? 0 : c;
    }
    std::streamsize xsputn(const char*, std::streamsize count) override {
        if (static_cast<std::size_t>(count) > left_) {
            left_ = 0;
            return 0;
        }
        left_ -= static_cast<std::size_t>(count);
        return count;
    }

  private:
    std::size_t left_;
};

void emptyFolder(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        std::filesystem::remove_all(entry.path(), error);
}

std::filesystem::path scratch;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/biflect-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0) abort();
    scratch = folder;
    // Sweeps of a finite but enormous row count end at the limit, with a write error.
    const rlimit fileSize{4 << 20, 4 << 20};
    if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) abort();
    std::signal(SIGXFSZ, SIG_IGN);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // A name with a slash could reach outside the scratch folder.
    if (bytes.find('/') != std::string_view::npos) return -1;
    emptyFolder(scratch);
    std::string typed(bytes);
    if (data[0] & 1) {
        std::ofstream("fuzz.ans", std::ios::binary) << bytes;
        typed = "y\nfuzz.ans\n";
    }
    std::istringstream keyboard(typed);
    BudgetBuffer budget(1 << 20);
    std::ostream screen(&budget);
    screen.exceptions(std::ios::badbit);
    std::ostringstream errors;
    biflect::runBiflect(keyboard, screen, errors);
    return 0;
}
