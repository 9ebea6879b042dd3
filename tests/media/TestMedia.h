// Small media files made for the tests with ffmpeg: a 2-second video with
// sound, a 2-second tone, and broken files. Made once per test program in
// a private temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace testmedia {

inline const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "peekwell-media-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        return std::filesystem::path(made ? made : pattern);
    }();
    return folder;
}

inline bool Run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A `seconds`-long 160x120 H.264/AAC .mp4 at `path` (made once).
inline std::string Video(const std::string& name = "clip.mp4", int seconds = 2)
{
    const auto path = Folder() / name;
    if (!std::filesystem::exists(path))
        Run("ffmpeg -y -f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i sine=frequency=440 -t " +
            std::to_string(seconds) + " -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest '" + path.string() + "'");
    return path.string();
}

// A `seconds`-long tone as .mp3.
inline std::string Tone(const std::string& name = "tone.mp3", int seconds = 2)
{
    const auto path = Folder() / name;
    if (!std::filesystem::exists(path))
        Run("ffmpeg -y -f lavfi -i sine=frequency=440 -t " + std::to_string(seconds) + " '" + path.string() + "'");
    return path.string();
}

// A file holding `bytes` under `name` (an empty .mp3, text named .mp4 ...).
inline std::string Bytes(const std::string& name, const std::string& bytes)
{
    const auto path = Folder() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

// Polls `done` every 10 ms for up to `ms` milliseconds. The default is
// generous: mpv opens a file in well under a second, but a loaded machine
// running tests side by side can stretch that several times over.
inline bool WaitFor(const std::function<bool()>& done, int ms = 15000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// Removes the folder when the test program ends.
struct Cleanup : ::testing::Environment {
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(Folder(), ec);
    }
};

}  // namespace testmedia
