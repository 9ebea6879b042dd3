// The viewer's three players on real streams (silent, without a picture):
// playing to the end, the stop each reports, unplayable files, the volume
// units, the end-of-playback pause and volume carried between files.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include "TestMedia.h"
#include "media/gui/MciPlayer.h"
#include "media/gui/MediaPlayers.h"
#include "media/gui/MpvView.h"
#include "media/gui/PlayerControls.h"
#include "media/gui/Wmp64Player.h"
#include "media/gui/Wmp9Player.h"
#include "text/core/VuViewerMsg.h"
#include "viewer/core/VuExtLists.h"
#include "viewer/gui/VuViewer.h"

namespace {

bool WaitUntil(const std::function<bool()>& done, int ms = 6000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(10);
    return done();
}

class Players : public ::testing::Test {
protected:
    // Set once for the suite, before any player is made, so every mpv-based player in these tests
    // starts with null audio and video outputs.
    static void SetUpTestSuite() { qputenv("PEEKWELL_MPV_OPTIONS", "ao=null,vo=null"); }
    void SetUp() override
    {
        ResetExtensionLists();
        // The lambda captures this, so TearDown must clear the handler before the fixture is
        // destroyed; any viewer message shown during a test lands in messages_.
        SetViewerMessageHandler([this](const std::u16string& text, const std::u16string&) {
            messages_ << QString::fromStdU16String(text);
        });
        // Only the media player maker is filled in, so a TVuViewer opened in these tests builds
        // its player through MakeMediaPlayer and the other sub-views stay unset.
        TVuSubViewMakers makers;
        makers.mediaPlayer = MakeMediaPlayer;
        SetViewerSubViewMakers(makers);
    }
    void TearDown() override
    {
        // Clears both hooks so no later test reaches this fixture's members through them.
        SetViewerSubViewMakers({});
        SetViewerMessageHandler({});
    }

    // Builds a load request with only the file name set; the other fields keep their defaults.
    static TVuMediaLoad LoadOf(const std::string& file)
    {
        TVuMediaLoad load;
        load.fileName = QString::fromStdString(file);
        return load;
    }

    QStringList messages_;
};

TEST_F(Players, EachKindPlaysToTheEndAndReportsTheStop)
{
    for (TVuViewerMediaMode kind : {vmmodeMCI, vmmodeWMP64, vmmodeWMP9}) {
        SCOPED_TRACE(MediaPlayerName(kind).toStdString());
        QWidget parent;
        // The player is declared after parent, so it is destroyed first while its parent widget
        // still exists.
        std::unique_ptr<TVuMediaPlayerView> player = MakeMediaPlayer(kind, &parent);
        ASSERT_NE(player, nullptr);
        int stops = 0;
        player->OnStopped = [&] { ++stops; };
        // An empty string from Load means the file was accepted; the end of playback arrives later
        // through OnStopped, which WaitUntil polls for up to 6 seconds against a 1-second tone.
        EXPECT_EQ(player->Load(LoadOf(testmedia::Tone("one.mp3", 1))), QString());
        EXPECT_TRUE(WaitUntil([&] { return stops > 0; }));
        EXPECT_EQ(stops, 1);
        // Release after the end must not fire OnStopped a second time, so the count stays at 1.
        player->Release();
        EXPECT_EQ(stops, 1);  // letting go of the file is no end of playback
    }
}

TEST_F(Players, PlayStatesOfTheTwoControlsAndTheirStoppedValues)
{
    QWidget parent;
    TWmp64Player p64(&parent);
    TWmp9Player p9(&parent);
    QSignalSpy states64(&p64, &TWmp64Player::PlayStateChange);
    QSignalSpy states9(&p9, &TWmp9Player::PlayStateChange);
    p64.Load(LoadOf(testmedia::Tone("one.mp3", 1)));
    p9.Load(LoadOf(testmedia::Tone("one.mp3", 1)));
    EXPECT_EQ(p64.PlayState(), TWmp64Player::psPlaying);
    EXPECT_EQ(p9.playState(), TWmp9Player::wmppsPlaying);
    // The two controls number their states differently, so stopped is 0 for the 6.4 control and 1
    // for the 9 control; the wait ends only when both have reached it.
    EXPECT_TRUE(WaitUntil([&] { return p64.PlayState() == 0 && p9.playState() == 1; }));
    ASSERT_FALSE(states64.isEmpty());
    // The 6.4 signal carries the new state as its second argument, while the 9 signal carries it
    // as its first.
    EXPECT_EQ(states64.last().at(1).toInt(), 0);  // 6.4: 0 = stopped
    ASSERT_FALSE(states9.isEmpty());
    EXPECT_EQ(states9.last().at(0).toInt(), 1);  // 9: 1 = stopped
    // Play again from the start after the rewind.
    p64.Play();
    // A position past 0.1 shows that Play started again after the stop had rewound the file.
    EXPECT_TRUE(WaitUntil([&] { return p64.View()->State().position > 0.1; }));
    p64.Pause();
    EXPECT_EQ(p64.PlayState(), TWmp64Player::psPaused);
}

TEST_F(Players, UnplayableFilesAreReportedAndTheNextFilePlays)
{
    for (TVuViewerMediaMode kind : {vmmodeMCI, vmmodeWMP64, vmmodeWMP9}) {
        SCOPED_TRACE(MediaPlayerName(kind).toStdString());
        QWidget parent;
        std::unique_ptr<TVuMediaPlayerView> player = MakeMediaPlayer(kind, &parent);
        ASSERT_NE(player, nullptr);
        QStringList errors;
        player->OnError = [&](const QString& m) { errors << m; };
        // Load still returns an empty string for both bad files; the failure comes later through
        // OnError, so the test polls for it.
        for (const std::string& bad : {testmedia::Bytes("empty.mp3", ""), testmedia::Bytes("text.mp4", "only text\n")}) {
            // Cleared per file so value(0) is the first error of this file alone.
            errors.clear();
            EXPECT_EQ(player->Load(LoadOf(bad)), QString());
            EXPECT_TRUE(WaitUntil([&] { return !errors.isEmpty(); })) << bad;
            EXPECT_EQ(errors.value(0), QStringLiteral("Unknown multimedia format"));
        }
        // After two failures, the same player must still play a good file to the end.
        int stops = 0;
        player->OnStopped = [&] { ++stops; };
        player->Load(LoadOf(testmedia::Tone("one.mp3", 1)));
        EXPECT_TRUE(WaitUntil([&] { return stops > 0; }));
    }
}

TEST_F(Players, VolumeUnitsOfEachControl)
{
    QWidget parent;
    TWmp64Player p64(&parent);
    // -1500 on the 6.4 control's scale maps to level 2.
    p64.SetVolume(-1500);
    EXPECT_EQ(p64.VolumeLevel(), 2);
    // Level 14 is clamped on the way in and gives a volume of 0. A volume of -20000 is held at
    // -10000, which is level 0.
    p64.SetVolumeLevel(14);  // clamped on the way in
    EXPECT_EQ(p64.Volume(), 0);
    p64.SetVolume(-20000);
    EXPECT_EQ(p64.Volume(), -10000);
    EXPECT_EQ(p64.VolumeLevel(), 0);

    TWmp9Player p9(&parent);
    // On the 9 control, level 7 becomes a settings volume of 70, and a volume of 59 reads back as
    // level 5.
    p9.SetVolumeLevel(7);
    EXPECT_EQ(p9.settings().volume, 70);
    p9.SetSettingsVolume(59);
    EXPECT_EQ(p9.VolumeLevel(), 5);
    // The 9 control's full screen hides its row; the 6.4 control's hides
    // its controls; the plain player cannot.
    EXPECT_TRUE(p9.SetFull(true));
    EXPECT_TRUE(p9.Controls()->isHidden());
    EXPECT_TRUE(p64.SetFull(true));
    EXPECT_FALSE(p64.ShowControls());
    TMciPlayer mci(&parent);
    EXPECT_FALSE(mci.SetFull(true));
}

TEST_F(Players, PlaybackEndWaitsThePlaylistPause)
{
    TVuViewer viewer;
    viewer.resize(320, 240);
    viewer.SetMediaMode(vmmodeWMP64);
    // The timer starts only once the player reports stopped, so the elapsed time measures the 2000
    // ms pause alone, within ±300 ms. Exactly one end signal is expected.
    viewer.SetMediaPlaylistPause(2000);
    QSignalSpy ends(&viewer, &TVuViewer::OnMediaPlaybackEnd);
    ASSERT_TRUE(viewer.Open(QString::fromStdString(testmedia::Tone("one.mp3", 1))));
    auto* player = dynamic_cast<TWmp64Player*>(viewer.MediaPlayer());
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == TWmp64Player::psStopped; }));
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(ends.wait(4000));
    EXPECT_NEAR(static_cast<double>(since.elapsed()), 2000.0, 300.0);
    EXPECT_EQ(ends.count(), 1);
}

TEST_F(Players, VolumeChangedInThePlayerCarriesToTheNextFile)
{
    // Only these two controls have a volume bar to drag.
    for (TVuViewerMediaMode kind : {vmmodeWMP64, vmmodeWMP9}) {
        TVuViewer viewer;
        viewer.resize(320, 240);
        viewer.SetMediaMode(kind);
        // Start at level 8, then lower the slider by hand. Opening the next file must keep the
        // lower level, both in the viewer and in the new player.
        viewer.SetMediaVolume(8);
        ASSERT_TRUE(viewer.Open(QString::fromStdString(testmedia::Tone("one.mp3", 1))));
        QSlider* slider = kind == vmmodeWMP64 ? dynamic_cast<TWmp64Player*>(viewer.MediaPlayer())->Controls()->VolumeBar()
                                              : dynamic_cast<TWmp9Player*>(viewer.MediaPlayer())->Controls()->VolumeBar();
        slider->setValue(30);  // as the user drags it
        ASSERT_TRUE(viewer.Open(QString::fromStdString(testmedia::Tone("two.mp3", 1))));
        const int level = viewer.MediaVolume();
        EXPECT_LT(level, 8) << kind;
        EXPECT_EQ(viewer.MediaPlayer()->VolumeLevel(), level);
    }
}

}  // namespace
