// Without libFuzzer: feed every file of the folders (or files) named on the command line to the
// fuzz entry point once, so a crash on any seed input fails the test.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
void feed(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}
} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    int fed = 0;
    for (int i = 1; i < argc; ++i) {
        fs::path p(argv[i]);
        if (fs::is_directory(p)) {
            for (const auto& entry : fs::directory_iterator(p))
                if (entry.is_regular_file()) feed(entry.path()), ++fed;
        } else if (fs::is_regular_file(p)) {
            feed(p), ++fed;
        }
    }
    LLVMFuzzerTestOneInput(nullptr, 0); // the empty input is always worth a try
    std::printf("fed %d inputs\n", fed);
    return 0;
}
