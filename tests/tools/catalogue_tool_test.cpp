#include "foundation/catalogue.h"
#include "foundation/loudness_store.h"
#include "support/loudness_clips.h"
#include "support/media_clips.h"
#include "support/postgres_server.h"
#include "support/test_catalogue.h"
#include "support/test_support.h"
#include "tools/catalogue_tool.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The tool run in the test, its output kept.
class CatalogueTool : public ::testing::Test {
protected:
    CatalogueTool() { prepare_catalogue(state->db_path); }
    ~CatalogueTool() override { close_kept_connection(); }

    int run(const QStringList& arguments) {
        out.clear();
        err.clear();
        progress.clear();
        CatalogueToolOutput output{[this](const QString& text) { out << text; },
                                   [this](const QString& text) { err << text; },
                                   [this](const QString& text) { progress << text; }};
        return run_catalogue_tool(arguments, output);
    }
    QString server_catalogue() {
        PostgresServer* server = PostgresServer::shared();
        return server ? server->new_database() : QString();
    }
    // Every row of both tables, codes included, in one order.
    static QStringList dump(const QString& place) {
        QStringList rows;
        for (Recordset r = open_recordset("SELECT * FROM singer ORDER BY singer_code", place); !r.Eof();
             r.MoveNext())
            rows << r.Field("singer_code") + "|" + r.Field("singer_name") + "|" + r.Field("singer_sex") +
                        "|" + (r.FieldIsNull("singer_sex") ? "null" : "");
        for (Recordset r = open_recordset("SELECT * FROM song ORDER BY song_num, song_singer_code", place);
             !r.Eof(); r.MoveNext())
            rows << r.Field("song_num") + "|" + r.Field("song_kind") + "|" + r.Field("song_name") + "|" +
                        r.Field("song_text_count") + "|" + r.Field("song_singer_code") + "|" +
                        r.Field("song_build_date") + "|" + r.Field("song_location");
        return rows;
    }
    // Two singers (a third deleted, so the codes have a gap), a duet, a quote.
    void fill_catalogue() {
        const int teresa = add_test_singer(*state, "鄧麗君");
        const int gone = add_test_singer(*state, "刪掉的");
        const int connor = add_test_singer(*state, "Sinéad O'Connor", 0);
        execute_sql("DELETE FROM singer WHERE singer_code = " + QString::number(gone), state->db_path);
        execute_sql("insert into singer(singer_name) values('沒有類別')", state->db_path);
        add_test_song(*state, "107001", 1, "月亮代表我的心", teresa, media("moon.mpg"));
        add_test_song(*state, "107001", 1, "月亮代表我的心", connor, media("moon.mpg"));
        add_test_song(*state, "320001", 3, "Nothing Compares 2 U", connor, media("o'connor.mpg"));
    }
    QString media(const QString& name) const {
        QFile file(folder.file(name));
        if (!file.exists() && file.open(QIODevice::WriteOnly)) file.write("media");
        return folder.file(name);
    }

    TempFolder folder;
    std::unique_ptr<AppState> state = make_test_state(folder);
    QStringList out;
    QStringList err;
    QStringList progress;
};

TEST_F(CatalogueTool, CopyToTheServerAndBackKeepsEveryRowAndCode) {
    QString server = server_catalogue();
    if (server.isEmpty()) GTEST_SKIP() << "no PostgreSQL server for the tests";
    fill_catalogue();
    // The highest code the file handed out went to a singer deleted since.
    execute_sql(
        "DELETE FROM singer WHERE singer_code = " + QString::number(add_test_singer(*state, "走了的")),
        state->db_path);
    const QStringList original = dump(state->db_path);
    ASSERT_EQ(original.size(), 6);

    ASSERT_EQ(run({"copy", state->db_path, server}), kToolOk) << err.join('\n').toStdString();
    EXPECT_EQ(dump(server), original);
    EXPECT_EQ(out, QStringList{"copied 3 singers and 3 song rows from " + state->db_path + " to " +
                               QString(server).replace(PostgresServer::kPassword, "***")});
    EXPECT_FALSE(progress.isEmpty());
    // The server knows what the copied tables hold at once, not when its
    // own vacuum next comes round.
    EXPECT_EQ(open_recordset("SELECT count(*) AS n FROM pg_stat_user_tables WHERE last_analyze IS NOT NULL "
                             "AND last_vacuum IS NOT NULL AND relname IN ('song', 'singer')",
                             server)
                  .FieldInt("n"),
              2);

    // A singer added on the server afterwards takes a code never handed out;
    // it is deleted again, so the server's last code is above every row's.
    state->db_path = server;
    const int on_server = add_test_singer(*state, "江蕙");
    EXPECT_EQ(on_server, 6);
    execute_sql("DELETE FROM singer WHERE singer_code = " + QString::number(on_server), server);

    const QString back = folder.file("back.db");
    ASSERT_EQ(run({"copy", server, back}), kToolOk) << err.join('\n').toStdString();
    EXPECT_EQ(dump(back), original);
    state->db_path = back;
    EXPECT_EQ(add_test_singer(*state, "張惠妹"), 7);
}

TEST_F(CatalogueTool, CopyRefusesATargetThatHoldsACatalogueUnlessToldToReplaceIt) {
    fill_catalogue();
    const QString target = folder.file("target.db");
    ASSERT_EQ(run({"copy", state->db_path, target}), kToolOk);
    execute_sql("DELETE FROM song WHERE song_num = '320001'", target);

    EXPECT_EQ(run({"copy", state->db_path, target}), kToolFound);
    EXPECT_TRUE(err.join('\n').contains("--replace"));
    EXPECT_EQ(dump(target).size(), 5);

    EXPECT_EQ(run({"copy", state->db_path, target, "--replace"}), kToolOk);
    EXPECT_EQ(dump(target), dump(state->db_path));

    EXPECT_EQ(run({"copy", folder.file("missing.db"), target}), kToolFailed);
    EXPECT_TRUE(err.join('\n').contains("no catalogue file at"));
}

TEST_F(CatalogueTool, CheckFindsMissingFilesOrphansAndSharedFiles) {
    fill_catalogue();
    EXPECT_EQ(run({"check", state->db_path}), kToolFound);  // "沒有類別" has no songs
    EXPECT_EQ(out, (QStringList{"singer without songs: 4 沒有類別", "1 problems found"}));

    QFile::remove(media("moon.mpg"));
    add_test_song(*state, "105001", 1, "甜蜜蜜", 99, media("o'connor.mpg"));
    EXPECT_EQ(run({"check", state->db_path}), kToolFound);
    EXPECT_EQ(out, (QStringList{"media file missing: song 107001 月亮代表我的心: " + folder.file("moon.mpg"),
                                "song without a singer row: song 105001 甜蜜蜜, singer code 99",
                                "singer without songs: 4 沒有類別",
                                "media file of 2 song numbers: " + folder.file("o'connor.mpg"),
                                "4 problems found"}));

    const QString clean = folder.file("clean.db");
    prepare_catalogue(clean);
    EXPECT_EQ(run({"check", clean}), kToolOk);
    EXPECT_EQ(out, QStringList{"no problems found"});
}

TEST_F(CatalogueTool, StatsGivesTheCountsOfTheSongCountWindow) {
    fill_catalogue();
    ASSERT_EQ(run({"stats", state->db_path}), kToolOk);
    ASSERT_EQ(out.size(), 7);
    EXPECT_EQ(out[0], "目前您的系統中共有 3 首歌");
    EXPECT_EQ(out[2], "台語類有 0 首歌 ; 國語類有 2 首歌");
    EXPECT_EQ(out[3], "客語類有 0 首歌 ;英語類有 1 首歌");
}

TEST_F(CatalogueTool, BadArgumentsAndUnusableServersAreExplained) {
    EXPECT_EQ(run({"--help"}), kToolOk);
    EXPECT_TRUE(out.join('\n').contains("copy SOURCE TARGET [--replace]"));
    EXPECT_EQ(run({}), kToolFailed);
    EXPECT_EQ(run({"stats"}), kToolFailed);
    EXPECT_EQ(run({"merge", "a", "b"}), kToolFailed);

    EXPECT_EQ(run({"stats", "postgresql://karaoke@127.0.0.1:port/karaoke"}), kToolFailed);
    EXPECT_TRUE(err.join('\n').contains("not a valid PostgreSQL connection URI"))
        << err.join('\n').toStdString();
    EXPECT_EQ(run({"check", "postgresql://karaoke:secret@127.0.0.1:1/karaoke"}), kToolFailed);
    EXPECT_TRUE(err.join('\n').contains("cannot be reached"));

    PostgresServer* server = PostgresServer::shared();
    if (!server) GTEST_SKIP() << "no PostgreSQL server for the tests";
    EXPECT_EQ(run({"stats", server->uri("postgres", "not-the-password")}), kToolFailed);
    EXPECT_TRUE(err.join('\n').contains("refused the user name or password"));
    EXPECT_FALSE(err.join('\n').contains("not-the-password"));
}

TEST_F(CatalogueTool, NoLineOfTheToolsShowsThePasswordWhateverFormTheAddressTakes) {
    EXPECT_EQ(run({"stats", "postgresql://karaoke:hunter2@127.0.0.1:1/karaoke", "extra"}), kToolFailed);
    EXPECT_TRUE(
        err.join('\n').contains("wrong arguments: stats postgresql://karaoke:***@127.0.0.1:1/karaoke extra"))
        << err.join('\n').toStdString();
    for (const QStringList& arguments : {
             QStringList{"check", "postgresql://karaoke@127.0.0.1:1/karaoke?password=hunter2"},
             QStringList{"copy", "postgresql://karaoke:hunter2@127.0.0.1:1,127.0.0.1:2/karaoke",
                         folder.file("x.db")},
             QStringList{"copy", state->db_path, "host=127.0.0.1 port=1 user=karaoke password=hunter2"},
             QStringList{"stats", "postgresql://karaoke:hunter2@[127.0.0.1:1/karaoke"},
             QStringList{"stats", "postgresql://karaoke:hunter2%zz@127.0.0.1:1/karaoke", "extra"},
         }) {
        EXPECT_EQ(run(arguments), kToolFailed);
        const QString shown = (out + err + progress).join('\n');
        EXPECT_TRUE(shown.contains("karaoke-catalogue: ")) << shown.toStdString();
        EXPECT_FALSE(shown.contains("hunter2")) << shown.toStdString();
    }
}

// The server's sessions start with standard_conforming_strings off, where a
// backslash before a quote in a copied value would end it.
TEST_F(CatalogueTool, CopyKeepsQuotesBackslashesAndDashesInTitlesNamesAndPaths) {
    QString server = server_catalogue();
    if (server.isEmpty()) GTEST_SKIP() << "no PostgreSQL server for the tests";
    const QStringList titles{
        "Rock 'n' Roll", "C:\\songs\\", "It\\'s', 1); DELETE FROM song; --", "a -- b", "\\'", "100%", "a_b"};
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const int singer = add_test_singer(*state, titles[i]);
        add_test_song(*state, QString::number(900001 + i), 3, titles[i], singer, "C:\\songs\\" + titles[i]);
    }
    const QStringList original = dump(state->db_path);
    ASSERT_EQ(original.size(), 2 * titles.size());

    ASSERT_EQ(run({"copy", state->db_path, server}), kToolOk) << err.join('\n').toStdString();
    EXPECT_TRUE(out.join('\n').startsWith("copied 7 singers and 7 song rows from "))
        << out.join('\n').toStdString();
    EXPECT_EQ(dump(server), original);
    const QString back = folder.file("back.db");
    ASSERT_EQ(run({"copy", server, back}), kToolOk) << err.join('\n').toStdString();
    EXPECT_EQ(dump(back), original);
}

// Two songs of real sound, one whose file holds none and one whose file is gone.
void fill_songs_of_every_kind(const AppState& state, const TempFolder& folder) {
    make_loudness_clip(folder.file("quiet.mp3"), ClipFormat::Mp3, -30, 2);
    make_loudness_clip(folder.file("loud.mp3"), ClipFormat::Mp3, -10, 2);
    QFile broken(folder.file("broken.mp4"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no sound in here");
    broken.close();
    const int singer = add_test_singer(state, "歌手");
    add_test_song(state, "00001", 1, "小聲", singer, folder.file("quiet.mp3"));
    add_test_song(state, "00002", 1, "大聲", singer, folder.file("loud.mp3"));
    add_test_song(state, "00003", 1, "壞了", singer, folder.file("broken.mp4"));
    add_test_song(state, "00004", 1, "不見", singer, folder.file("gone.mp3"));
}

TEST_F(CatalogueTool, LoudnessMeasuresEverySongOnceAndGoesOnWhereItStopped) {
    fill_songs_of_every_kind(*state, folder);
    ASSERT_EQ(run({"loudness", state->db_path}), kToolOk) << err.join('\n').toStdString();
    EXPECT_EQ(
        out,
        QStringList{"measured 2 files, 1 without sound that could be decoded; 0 measured before, 1 missing"});
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(progress.last().endsWith("] 4 / 4 files")) << progress.last().toStdString();
    CatalogueSession& session = shared_session(state->db_path);
    EXPECT_NEAR(*stored_playback_gain_db(session, folder.file("quiet.mp3")), 14, 0.5);
    EXPECT_NEAR(*stored_playback_gain_db(session, folder.file("loud.mp3")), -6, 0.5);

    // A second run (or one after an interruption) measures only what is
    // new or changed.
    make_loudness_clip(folder.file("quiet.mp3"), ClipFormat::Mp3, -20, 3);
    ASSERT_EQ(run({"loudness", state->db_path}), kToolOk);
    EXPECT_EQ(
        out,
        QStringList{"measured 1 files, 0 without sound that could be decoded; 2 measured before, 1 missing"});
    EXPECT_NEAR(*stored_playback_gain_db(session, folder.file("quiet.mp3")), 4, 0.5);
}

// A VCD-style song: a quiet accompaniment on the left, a loud guide vocal
// on the right of one stereo stream.
TEST_F(CatalogueTool, LoudnessWithTheStereoChannelOptionMeasuresTheSideARoomHears) {
    const QString song = folder.file("vcd.mpg");
    run_ffmpeg(
        {"-f", "lavfi", "-i", "aevalsrc=0.02*sin(2*PI*440*t)|0.2*sin(2*PI*660*t):s=44100:d=3", "-c:a", "mp2"},
        song);
    add_test_song(*state, "00001", 1, "分軌", add_test_singer(*state, "歌手"), song);
    CatalogueSession& session = shared_session(state->db_path);

    ASSERT_EQ(run({"loudness", state->db_path, "--stereo-channel"}), kToolOk) << err.join('\n').toStdString();
    const std::optional<double> left_gain = stored_playback_gain_db(session, song, StereoSide::left);
    ASSERT_TRUE(left_gain);
    EXPECT_FALSE(stored_playback_gain_db(session, song, StereoSide::both));

    ASSERT_EQ(run({"loudness", state->db_path}), kToolOk);
    EXPECT_EQ(
        out,
        QStringList{"measured 1 files, 0 without sound that could be decoded; 0 measured before, 0 missing"});
    const std::optional<double> both_gain = stored_playback_gain_db(session, song, StereoSide::both);
    ASSERT_TRUE(both_gain);
    EXPECT_LT(*both_gain, *left_gain - 10);
}

TEST_F(CatalogueTool, LoudnessOfTheSongsOnTheServer) {
    state->db_path = server_catalogue();
    if (state->db_path.isEmpty()) GTEST_SKIP() << "no PostgreSQL server for the tests";
    prepare_catalogue(state->db_path);
    fill_songs_of_every_kind(*state, folder);
    ASSERT_EQ(run({"loudness", state->db_path}), kToolOk) << err.join('\n').toStdString();
    EXPECT_EQ(
        out,
        QStringList{"measured 2 files, 1 without sound that could be decoded; 0 measured before, 1 missing"});
    EXPECT_NEAR(*stored_playback_gain_db(shared_session(state->db_path), folder.file("loud.mp3")), -6, 0.5);
}

}  // namespace
