// libmediaplr against real streams, loaded with dlopen as the program does.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "TestMedia.h"
#include "media/mediaplr/mediaplr.h"

namespace {

using testmedia::WaitFor;

// One function pointer for each export, typed with decltype of the header's declaration, so any
// call through it must match the declared signature.
struct TApi {
    void* lib = nullptr;
    decltype(&::loadMediaFile) load = nullptr;
    decltype(&::loadMediaFileUtf8) loadUtf8 = nullptr;
    decltype(&::MediaStreamAvailable) available = nullptr;
    decltype(&::MediaStreamPlayed) played = nullptr;
    decltype(&::VideoAvailable) video = nullptr;
    decltype(&::getMediaStreamDuration) duration = nullptr;
    decltype(&::getMediaStreamPos) pos = nullptr;
    decltype(&::setMediaStreamPos) seek = nullptr;
    decltype(&::playMediaStream) play = nullptr;
    decltype(&::pauseMediaStream) pause = nullptr;
    decltype(&::stopMediaStream) stop = nullptr;
    decltype(&::setVideoPos) setVideoPos = nullptr;
    decltype(&::freeMediaStream) free = nullptr;
    decltype(&::getWaveOutVolume) getVolume = nullptr;
    decltype(&::setWaveOutVolume) setVolume = nullptr;
    decltype(&::getMediaStreamError) error = nullptr;
    decltype(&::MediaStreamPresented) presented = nullptr;
};

template <class T>
void Bind(void* lib, T& fn, const char* name)
{
    // A fatal assertion in a helper returns only from the helper, so a name that cannot be found
    // fails the test while the remaining names are still bound.
    fn = reinterpret_cast<T>(dlsym(lib, name));
    ASSERT_NE(fn, nullptr) << name;
}

class Mediaplr : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Set before the library is loaded, with overwrite on, so that streams play with mpv's
        // null audio and video outputs and need no sound device or screen.
        setenv("PEEKWELL_MPV_OPTIONS", "ao=null,vo=null", 1);
        // RTLD_NOW resolves every symbol at load, and RTLD_LOCAL keeps them from resolving other
        // libraries' symbols.
        api.lib = dlopen(MEDIAPLR_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(api.lib, nullptr) << dlerror();
        Bind(api.lib, api.load, "loadMediaFile");
        Bind(api.lib, api.loadUtf8, "loadMediaFileUtf8");
        Bind(api.lib, api.available, "MediaStreamAvailable");
        Bind(api.lib, api.played, "MediaStreamPlayed");
        Bind(api.lib, api.video, "VideoAvailable");
        Bind(api.lib, api.duration, "getMediaStreamDuration");
        Bind(api.lib, api.pos, "getMediaStreamPos");
        Bind(api.lib, api.seek, "setMediaStreamPos");
        Bind(api.lib, api.play, "playMediaStream");
        Bind(api.lib, api.pause, "pauseMediaStream");
        Bind(api.lib, api.stop, "stopMediaStream");
        Bind(api.lib, api.setVideoPos, "setVideoPos");
        Bind(api.lib, api.free, "freeMediaStream");
        Bind(api.lib, api.getVolume, "getWaveOutVolume");
        Bind(api.lib, api.setVolume, "setWaveOutVolume");
        Bind(api.lib, api.error, "getMediaStreamError");
        Bind(api.lib, api.presented, "MediaStreamPresented");
    }
    // The static api is shared by every test, so each test frees its stream and the next one
    // starts with none loaded.
    void TearDown() override { api.free(); }

    // Loads through the length-prefixed call, as the program does for names
    // up to 255 bytes.
    static void LoadShort(const std::string& name)
    {
        ASSERT_LE(name.size(), 255u);
        unsigned char pascal[256];
        // A length byte followed by the bytes, with no terminator, which is why the name is
        // limited to 255 bytes.
        pascal[0] = static_cast<unsigned char>(name.size());
        std::memcpy(pascal + 1, name.data(), name.size());
        char buffer[256];
        api.load(buffer, pascal, 0);
        // The library writes its load error into buffer, and an empty text means the load was
        // accepted.
        EXPECT_STREQ(buffer, "");
    }

    static std::string Error()
    {
        char text[256];
        // The error text is limited to the 256-byte buffer.
        api.error(text, sizeof text);
        return text;
    }

    static TApi api;
};

// The single definition of the static member shared by the suite.
TApi Mediaplr::api;

TEST_F(Mediaplr, FreeWithoutStreamIsHarmless)
{
    // Freeing twice and then calling everything without a stream must give zeros and do nothing.
    api.free();
    api.free();
    EXPECT_EQ(api.available(), 0);
    EXPECT_EQ(api.duration(), 0);
    EXPECT_EQ(api.pos(), 0);
    api.play();
    api.stop();
    api.seek(10'000'000);
    EXPECT_EQ(api.played(), 0);
}

TEST_F(Mediaplr, EveryCallAgainstAVideo)
{
    LoadShort(testmedia::Video());
    EXPECT_EQ(api.available(), 1);
    // Loading runs in the background, so WaitFor polls until the duration is known; the error text
    // explains a timeout.
    ASSERT_TRUE(WaitFor([] { return api.duration() > 0; })) << Error();
    // 2 s of video in 100-ns units, as the container gives it.
    EXPECT_NEAR(static_cast<double>(api.duration()), 2e7, 0.1e7);
    EXPECT_TRUE(WaitFor([] { return api.video() == 1; }));
    // A paused stream must still present its first picture.
    EXPECT_TRUE(WaitFor([] { return api.presented() == 1; }));  // the first picture, while paused
    EXPECT_EQ(api.played(), 0);  // loaded at the start, paused
    api.setVideoPos(0, 0, 640, 480);

    api.play();
    EXPECT_EQ(api.played(), 1);
    EXPECT_TRUE(WaitFor([] { return api.pos() > 0; }));
    api.pause();
    EXPECT_EQ(api.played(), 0);

    api.seek(10'000'000);
    // A seek reports its target at once, before playback catches up, and afterwards the position
    // must settle within 0.05 s of it.
    EXPECT_EQ(api.pos(), 10'000'000);  // at once, before the core reports
    EXPECT_TRUE(WaitFor([] { return std::llabs(api.pos() - 10'000'000) < 500'000; }));
    const int64_t paused = api.pos();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // After 200 ms the paused position must not have moved.
    EXPECT_EQ(api.pos(), paused);  // paused streams stay put

    // Played to the end: the position equals the duration, and the stream
    // counts as played until it is stopped.
    api.seek(api.duration() - 3'000'000);
    api.play();
    ASSERT_TRUE(WaitFor([] { return api.pos() == api.duration(); })) << api.pos() << " " << api.duration();
    EXPECT_EQ(api.played(), 1);
    // Play from the end starts again from the beginning.
    api.play();
    // Play on a stream at its end starts over, so the position falls below 1 s.
    EXPECT_TRUE(WaitFor([] { return api.pos() < 10'000'000; }));

    api.stop();
    EXPECT_EQ(api.played(), 0);
    EXPECT_EQ(api.pos(), 0);
    // Stop rewinds to 0 and leaves the stream loaded, unlike free.
    EXPECT_EQ(api.available(), 1);

    api.free();
    EXPECT_EQ(api.available(), 0);
    EXPECT_EQ(api.duration(), 0);
    EXPECT_EQ(api.video(), 0);
    EXPECT_EQ(api.presented(), 0);
}

TEST_F(Mediaplr, WaveOutVolumeRoundTripsAndClamps)
{
    const struct {
        int32_t set, get;
    } cases[] = {{0, 0}, {1, 1}, {30000, 30000}, {65535, 65535}, {-5, 0}, {70000, 65535}};
    for (const auto& c : cases) {
        api.setVolume(c.set);
        EXPECT_EQ(api.getVolume(), c.get) << c.set;
    }
    LoadShort(testmedia::Tone());
    api.setVolume(12345);
    // Loading a stream leaves the volume that was set before it.
    EXPECT_EQ(api.getVolume(), 12345);  // unchanged by a stream
}

TEST_F(Mediaplr, AudioHasNoPicture)
{
    LoadShort(testmedia::Tone());
    ASSERT_TRUE(WaitFor([] { return api.duration() > 0; })) << Error();
    EXPECT_NEAR(static_cast<double>(api.duration()), 2e7, 0.1e7);
    EXPECT_EQ(api.video(), 0);
}

TEST_F(Mediaplr, NamesLongerThan255BytesPlayThroughTheUtf8Call)
{
    // A folder of Cyrillic names: two bytes each in UTF-8.
    std::filesystem::path dir = testmedia::Folder();
    for (int i = 0; i < 4; ++i)
        dir /= std::string(60, 'a') + "\xd0\xb6\xd0\xb6\xd0\xb6";
    std::filesystem::create_directories(dir);
    const auto path = dir / "клип.mp3";
    std::filesystem::copy_file(testmedia::Tone(), path, std::filesystem::copy_options::overwrite_existing);
    ASSERT_GT(path.string().size(), 255u);
    char buffer[256];
    // On POSIX path.c_str() is the path's own UTF-8 bytes, handed over with no length prefix.
    api.loadUtf8(buffer, path.c_str(), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_TRUE(WaitFor([] { return api.duration() > 0; })) << Error();
}

// The program hands over a name's own bytes; mpv opens them as they are.
TEST_F(Mediaplr, ANameThatIsNotUtf8Plays)
{
    // A 0xFF byte never occurs in valid UTF-8, so the name's bytes cannot be valid text.
    const auto path = std::filesystem::path(testmedia::Folder()) / "tone\xFF.mp3";
    std::filesystem::copy_file(testmedia::Tone(), path, std::filesystem::copy_options::overwrite_existing);
    LoadShort(path.string());
    EXPECT_TRUE(WaitFor([] { return api.duration() > 0; })) << Error();
}

TEST_F(Mediaplr, UnplayableFilesReportAndTheNextFilePlays)
{
    const std::string broken[] = {
        testmedia::Bytes("empty.mp3", ""),
        testmedia::Bytes("text.mp4", "This is only text, named as a video.\n"),
        (testmedia::Folder() / "missing.mp4").string(),
    };
    for (const std::string& name : broken) {
        LoadShort(name);
        // An empty file, a text file and a file that does not exist must each become unavailable
        // with an error text, no duration, and a play that is ignored.
        ASSERT_TRUE(WaitFor([] { return api.available() == 0; })) << name;
        EXPECT_FALSE(Error().empty()) << name;
        EXPECT_EQ(api.duration(), 0);
        api.play();
        EXPECT_EQ(api.played(), 0);
    }
    // The file that does not exist, the last one loaded, reports the same text as an unknown
    // format.
    EXPECT_EQ(Error(), "Unknown multimedia format");
    LoadShort(testmedia::Tone());
    EXPECT_TRUE(WaitFor([] { return api.duration() > 0; }));
    // A successful load clears the previous error.
    EXPECT_EQ(Error(), "");
}

TEST_F(Mediaplr, AFileDeletedWhilePlayingPlaysToItsEnd)
{
    const auto copy = testmedia::Folder() / "gone.mp3";
    std::filesystem::copy_file(testmedia::Tone(), copy, std::filesystem::copy_options::overwrite_existing);
    LoadShort(copy.string());
    api.play();
    ASSERT_TRUE(WaitFor([] { return api.pos() > 0; }));
    // The file is removed only after playback has begun; the stream still has to reach its full
    // duration.
    std::filesystem::remove(copy);
    EXPECT_TRUE(WaitFor([] { return api.duration() > 0 && api.pos() == api.duration(); }));
    api.free();
    LoadShort(testmedia::Tone());  // and the next file plays
    EXPECT_TRUE(WaitFor([] { return api.duration() > 0; }));
}

TEST_F(Mediaplr, TruncatedVideoPlaysWhatItHasToTheEnd)
{
    const std::string whole = testmedia::Video();
    const auto cut = testmedia::Folder() / "cut.mp4";
    std::filesystem::copy_file(whole, cut, std::filesystem::copy_options::overwrite_existing);
    // Two thirds of the file is kept, cutting off the rest of the stream.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) * 2 / 3);
    LoadShort(cut.string());
    api.play();
    // Either a clean stop at the end of what is there, or a report.
    EXPECT_TRUE(WaitFor([] { return api.available() == 0 || (api.duration() > 0 && api.pos() == api.duration()); },
                        8000));
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new testmedia::Cleanup);
    // Google Test takes ownership of the registered Cleanup environment and runs it around the
    // whole suite.
    return RUN_ALL_TESTS();
}
