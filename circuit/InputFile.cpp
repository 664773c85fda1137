#include "circuit/InputFile.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace crossover::circuit {
namespace {

std::string SizeText(std::uintmax_t bytes) {
    return bytes % (std::uintmax_t{1} << 20) == 0 ? std::to_string(bytes >> 20) + " MiB"
                                                  : std::to_string(bytes) + " bytes";
}

} // namespace

base::Checked<std::string> ReadInputFile(const std::filesystem::path& path,
                                         std::uintmax_t mostBytes, std::string_view kind) {
    const std::string name = path.string();
    const auto refused = [&](const std::string& why) {
        return base::Checked<std::string>::Failure(name + ": " + why);
    };
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) {
        return refused("cannot be opened: " + error.message());
    }
    if (std::filesystem::is_directory(status)) {
        return refused("is a folder, not " + std::string(kind));
    }
    if (!std::filesystem::is_regular_file(status)) {
        return refused("is not a regular file (a device, FIFO or socket), so not " +
                       std::string(kind));
    }
    const auto closer = [](std::FILE* f) { std::fclose(f); };
    std::unique_ptr<std::FILE, decltype(closer)> file(std::fopen(name.c_str(), "rb"), closer);
    if (!file) {
        return refused(std::string("cannot be opened: ") + std::strerror(errno));
    }
    const std::string tooLarge =
        "is larger than " + SizeText(mostBytes) + ", the most " + std::string(kind) + " may hold";
    if (const std::uintmax_t size = std::filesystem::file_size(path, error);
        !error && size > mostBytes) {
        return refused(tooLarge);
    }
    std::string text;
    std::array<char, 1 << 16> buffer;
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) {
        if (text.size() + got > mostBytes) { // grown since its size was read
            return refused(tooLarge);
        }
        text.append(buffer.data(), got);
    }
    if (std::ferror(file.get())) {
        return refused("cannot be read");
    }
    return text;
}

} // namespace crossover::circuit
