#include "foundation/catalogue.h"
#include "foundation/catalogue_address.h"
#include "foundation/catalogue_operations.h"
#include "foundation/catalogue_server.h"
#include "foundation/lookups.h"
#include "support/postgres_server.h"
#include "support/test_catalogue.h"
#include "support/test_support.h"

#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// A file catalogue and a server catalogue side by side.
class CatalogueServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!use_catalogue_server(*server_state)) GTEST_SKIP() << "no PostgreSQL server for the tests";
        prepare_catalogue(file_state->db_path);
        prepare_catalogue(server_state->db_path);
    }
    void TearDown() override { close_kept_connection(); }

    // The first column of every row.
    QStringList column(const QString& sql, const AppState& state, std::string_view field = "name") const {
        QStringList values;
        for (Recordset rows = open_recordset(sql, state.db_path); !rows.Eof(); rows.MoveNext())
            values << rows.Field(field);
        return values;
    }

    TempFolder folder;
    std::unique_ptr<AppState> file_state = make_test_state(folder);
    std::unique_ptr<AppState> server_state = make_test_state(folder);
};

TEST_F(CatalogueServer, NamesSortInTheSameStrokeOrderAsInTheFileTiesIncluded) {
    // Same stroke counts (月王, 丁七), texts ICU ranks equal (a zero-width
    // space is nothing to it), the same name twice, Latin case and width.
    const QStringList names{"王菲",       "月亮",   "王\u200B菲", "七里香", "丁香", "王菲",  "abc",
                            "ABC",        "ａｂｃ", "一剪梅",     "乙",     "龍",   "123",   "Yesterday",
                            "愛拼才會贏", "甜蜜蜜", "你",         "朋友",   "小城", "王 菲", ""};
    for (const AppState* state : {file_state.get(), server_state.get()}) {
        for (const QString& name : names) {
            const int singer = add_test_singer(*state, name);
            add_test_song(*state, "1", 1, name, singer);
        }
    }
    const QString singers = "SELECT singer_name AS name FROM singer ORDER BY singer_name COLLATE stroke";
    const QStringList in_file = column(singers, *file_state);
    ASSERT_EQ(in_file.size(), names.size());
    EXPECT_EQ(column(singers, *server_state), in_file);
    const QString songs =
        "SELECT song_name AS name FROM song ORDER BY song_text_count, song_name COLLATE stroke";
    EXPECT_EQ(column(songs, *server_state), column(songs, *file_state));
    // "=" tells apart what ICU ranks equal, on both.
    const QString exact = "SELECT singer_name AS name FROM singer WHERE singer_name = '王菲'";
    EXPECT_EQ(column(exact, *server_state).size(), 2);
    EXPECT_EQ(column(exact, *file_state).size(), 2);
}

TEST_F(CatalogueServer, LikeIgnoresLetterCaseAsInTheFile) {
    for (const AppState* state : {file_state.get(), server_state.get()}) {
        const int singer = add_test_singer(*state, "Beyond");
        add_test_song(*state, "301", 3, "Hello World", singer, "C:\\songs\\hello.mpg");
        add_test_song(*state, "302", 3, "I LIKE it", singer);
        CatalogueSession& session = shared_session(state->db_path);
        EXPECT_EQ(songs_with_similar_title(session, "hello", 11).Field("song_name"), "Hello World");
        EXPECT_EQ(titles_beginning_with(session, "i like").Field("song_name"), "I LIKE it");
        EXPECT_EQ(songs_at_location(session, "C:\\songs\\hello.mpg").Field("song_name"), "Hello World");
    }
}

TEST_F(CatalogueServer, PrefixLookupsCanUseAnIndex) {
    // The tables are nearly empty: the planner is told to avoid a scan where it can.
    execute_sql("SET enable_seqscan = off", server_state->db_path);
    for (const QString& sql :
         {QString("SELECT * FROM song WHERE lower(song_name) LIKE lower('月亮%') ESCAPE '\\' AND "
                  "song_text_count = 5"),
          QString("SELECT * FROM song WHERE lower(song_name) LIKE lower('Love%') ESCAPE '\\' AND "
                  "song_text_count = 4"),
          QString("SELECT song_num FROM song WHERE lower(song_num) LIKE lower('105%') ESCAPE '\\' ORDER BY "
                  "song_num"),
          QString("SELECT * FROM singer WHERE lower(singer_name) LIKE lower('江%') ESCAPE '\\'"),
          QString("SELECT * FROM singer WHERE singer_name = '江蕙'")}) {
        const QString plan = column("EXPLAIN " + sql, *server_state, "QUERY PLAN").join('\n');
        EXPECT_FALSE(plan.contains("Seq Scan")) << sql.toStdString() << "\n" << plan.toStdString();
    }
}

// Sorting a large category's titles in stroke order took longer than the
// lookup itself: the lists' indexes hold them in that order already, also
// on a catalogue made before those indexes were.
TEST_F(CatalogueServer, ListsAreReadInStrokeOrderFromTheirIndexesOlderCataloguesToo) {
    const QString& uri = server_state->db_path;
    execute_sql("DROP INDEX song_list_order_index", uri);
    execute_sql("DROP INDEX singer_list_order_index", uri);
    execute_sql("CREATE INDEX song_list_index ON song (song_kind, song_text_count) INCLUDE (song_name)", uri);
    close_kept_connection();
    prepare_catalogue(uri);
    const QStringList indexes = column("SELECT indexname AS name FROM pg_indexes ORDER BY 1", *server_state);
    EXPECT_TRUE(indexes.contains("song_list_order_index"));
    EXPECT_FALSE(indexes.contains("song_list_index"));
    // The tables are nearly empty: the planner is told to avoid a scan and a sort where it can.
    execute_sql("SET enable_seqscan = off", uri);
    execute_sql("SET enable_sort = off", uri);
    for (const QString& sql :
         {QString("SELECT song_num, song_name, song_singer_code FROM song WHERE song_kind = 1 "
                  "AND song_text_count = 4 ORDER BY song_name COLLATE stroke LIMIT 1501"),
          QString("SELECT song_num, song_name, song_singer_code FROM song WHERE song_kind = 1 "
                  "AND song_text_count > 9  ORDER BY song_text_count, song_name COLLATE stroke LIMIT 1501"),
          QString("SELECT singer_code, singer_name FROM singer WHERE singer_sex = 2 "
                  "ORDER BY singer_name COLLATE stroke LIMIT 1501")}) {
        const QString plan = column("EXPLAIN " + sql, *server_state, "QUERY PLAN").join('\n');
        EXPECT_FALSE(plan.contains("Sort")) << sql.toStdString() << "\n" << plan.toStdString();
    }
}

// A room's user may read and write the songs but not change the tables; an
// index a later version adds waits for the catalogue's owner.
TEST_F(CatalogueServer, ARoomThatMayNotChangeTheTablesStillOrdersFromAnOlderCatalogue) {
    const QString& owner = server_state->db_path;
    add_test_song(*server_state, "105001", 1, "小城故事", add_test_singer(*server_state, "鄧麗君"));
    QUrl room_url(owner);
    const QString room = "room_" + room_url.path().mid(1);
    for (const QString& sql : {"CREATE ROLE " + room + " LOGIN PASSWORD 'room'",
                               "GRANT SELECT, INSERT, UPDATE, DELETE ON song, singer TO " + room,
                               "GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO " + room,
                               QString("DROP INDEX song_list_order_index")})
        execute_sql(sql, owner);
    room_url.setUserName(room);
    room_url.setPassword("room");
    const std::unique_ptr<AppState> room_state = make_test_state(folder);
    room_state->db_path = room_url.toString();

    LogLines log;
    close_kept_connection();
    ASSERT_NO_THROW(prepare_catalogue(room_state->db_path));
    ASSERT_TRUE(load_songs_by_kind_count(*room_state, 1, 4));
    EXPECT_EQ(room_state->song_list[1501], "小城故事--鄧麗君");
    ASSERT_EQ(log.of("karaoke.catalogue").size(), 1) << log.of("karaoke.catalogue").join("\n").toStdString();
    EXPECT_TRUE(log.of("karaoke.catalogue")[0].contains("permission denied"))
        << log.of("karaoke.catalogue")[0].toStdString();

    close_kept_connection();
    prepare_catalogue(owner);
    EXPECT_TRUE(
        column("SELECT indexname AS name FROM pg_indexes", *server_state).contains("song_list_order_index"));
}

// Registration by file name handles events while its transaction holds the
// write lock; a lookup that fails meanwhile on the same connection must not
// take the registration's rows with it, on either store.
TEST_F(CatalogueServer, AFailingStatementInsideAnotherCallersTransactionRollsNothingBack) {
    for (const AppState* state : {file_state.get(), server_state.get()}) {
        CatalogueSession& session = shared_session(state->db_path);
        const int singer = add_test_singer(*state, "鄧麗君");
        WriteTransaction registration(session);
        add_song(session, {"105001", 1, "小城故事", 4, singer, "2024/01/01", "/songs/a.mpg"});
        EXPECT_EQ(song_count(session), 1);
        try {
            open_recordset("SELECT * FROM no_such_table", state->db_path);
            ADD_FAILURE() << "no error";
        } catch (const DatabaseError& error) {
            EXPECT_NE(QString(error.what()).indexOf("no_such_table"), -1) << error.what();
        }
        EXPECT_EQ(song_count(session), 1);
        add_song(session, {"105002", 1, "甜蜜蜜", 3, singer, "2024/01/01", "/songs/b.mpg"});
        registration.commit();
        EXPECT_EQ(song_count(session), 2) << state->db_path.toStdString();
    }
}

TEST_F(CatalogueServer, FailuresCarryTheServersMessageAndAreLoggedWithTheirStatement) {
    LogLines log;
    try {
        open_recordset("SELECT * FROM no_such_table", server_state->db_path);
        FAIL() << "no error";
    } catch (const DatabaseError& error) {
        EXPECT_NE(QString(error.what()).indexOf("no_such_table"), -1) << error.what();
    }
    EXPECT_THROW(execute_sql("DELETE FROM song WHERE song_num = '1'; DROP TABLE song", server_state->db_path),
                 DatabaseError);
    EXPECT_EQ(open_recordset("SELECT count(*) AS n FROM song", server_state->db_path).FieldInt("n"), 0);
    const QStringList lines = log.of("karaoke.catalogue");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("| statement: SELECT * FROM no_such_table")) << lines[0].toStdString();
    EXPECT_EQ(lines.join('\n').indexOf(PostgresServer::kPassword), -1);
}

TEST_F(CatalogueServer, TheFirstConnectionCreatesTheTablesAndSingerCodesAreNeverReused) {
    EXPECT_EQ(add_test_singer(*server_state, "鄧麗君"), 1);
    EXPECT_EQ(add_test_singer(*server_state, "江蕙"), 2);
    execute_sql("DELETE FROM singer WHERE singer_code = 2", server_state->db_path);
    EXPECT_EQ(add_test_singer(*server_state, "王菲"), 3);
    // Preparing again (every room's start) keeps the data.
    close_kept_connection();
    prepare_catalogue(server_state->db_path);
    EXPECT_EQ(get_singer_name(*server_state, 3), "王菲");
}

TEST_F(CatalogueServer, ABadAddressOrPasswordIsAClearError) {
    const auto message_of = [](const QString& uri) {
        try {
            open_recordset("SELECT * FROM song", uri);
        } catch (const DatabaseError& error) {
            return QString(error.what());
        }
        return QString();
    };
    const PostgresServer& server = *PostgresServer::shared();
    EXPECT_TRUE(message_of(server.uri("postgres", "wrong")).contains("password authentication failed"));
    EXPECT_TRUE(message_of("postgresql://karaoke@127.0.0.1:notaport/x").contains("port"));
    const QString gone = "postgresql://karaoke:secret@127.0.0.1:1/karaoke";
    EXPECT_TRUE(message_of(gone).contains("Connection refused")) << message_of(gone).toStdString();
}

// What a failing call shows: the exception's message and the log lines.
QString messages_of_failing_calls(const QString& address) {
    LogLines log;
    QString shown;
    prepare_catalogue(address);
    try {
        open_recordset("SELECT * FROM no_such_table", address);
    } catch (const DatabaseError& error) {
        shown = QString::fromUtf8(error.what());
    }
    close_kept_connection();
    return shown + "\n" + log.of("karaoke.catalogue").join('\n');
}

TEST_F(CatalogueServer, NoMessageOrLogLineOfAFailingConnectionOrStatementHoldsThePassword) {
    for (const QString& address : {
             QString("postgresql://karaoke:hunter2@127.0.0.1:1/karaoke"),
             QString("postgresql://karaoke@127.0.0.1:1/karaoke?password=hunter2"),
             QString("postgresql://karaoke:hunter2@127.0.0.1:1,127.0.0.1:2/karaoke"),
             QString("postgresql://karaoke:hunter2%40home@127.0.0.1:1/karaoke"),
             QString("host=127.0.0.1 port=1 dbname=karaoke user=karaoke password='hunter2 at home'"),
             // libpq cannot read these two, and its messages quote them.
             QString("postgresql://karaoke:hunter2@[127.0.0.1:1/karaoke"),
             QString("postgresql://karaoke:hunter2%zz@127.0.0.1:1/karaoke"),
         }) {
        const QString shown = messages_of_failing_calls(address);
        EXPECT_TRUE(shown.contains("catalogue error:")) << shown.toStdString();
        EXPECT_FALSE(shown.contains("hunter2")) << shown.toStdString();
    }
    // A server that answers, reached through each form of address.
    const QString port = QString::number(PostgresServer::shared()->port());
    const QString database = QUrl(server_state->db_path).path().mid(1);
    for (const QString& address : {
             "postgresql://karaoke@127.0.0.1:" + port + "/" + database + "?password=secret",
             "postgresql://karaoke:secret@127.0.0.1:1,127.0.0.1:" + port + "/" + database,
             "host=127.0.0.1 port=" + port + " dbname=" + database + " user=karaoke password='secret'",
         }) {
        const QString shown = messages_of_failing_calls(address);
        EXPECT_TRUE(shown.contains("no_such_table")) << shown.toStdString();
        EXPECT_FALSE(shown.contains(PostgresServer::kPassword)) << shown.toStdString();
    }
}

TEST(CatalogueAddress, IsShownWithoutItsPasswordInTheFormItWasGiven) {
    EXPECT_EQ(shown_catalogue_address("postgresql://karaoke:secret@db1:5432/karaoke"),
              "postgresql://karaoke:***@db1:5432/karaoke");
    EXPECT_EQ(shown_catalogue_address("postgres://karaoke@db1/karaoke?password=secret&sslmode=disable"),
              "postgres://karaoke:***@db1/karaoke?sslmode=disable");
    EXPECT_EQ(shown_catalogue_address("postgresql://karaoke:s%40cret@db1:5432,db2:5433/karaoke"),
              "postgresql://karaoke:***@db1:5432,db2:5433/karaoke");
    EXPECT_EQ(shown_catalogue_address("host=db1 port=5432 dbname=karaoke user=karaoke password='se cret'"),
              "user=karaoke password=*** dbname=karaoke host=db1 port=5432");
    EXPECT_EQ(shown_catalogue_address("postgresql://karaoke:se%zzcret@db1/karaoke"),
              "(unreadable catalogue address)");
    EXPECT_EQ(shown_catalogue_address("host=db1 password='secret"), "(unreadable catalogue address)");
}

// Every value is bound; the test server's sessions start with
// standard_conforming_strings off, where a backslash before a quote inside a
// literal would end it and run the rest of a title as SQL.
TEST_F(CatalogueServer, TitlesAndPathsWithQuotesBackslashesWildcardsAndDashesAreStoredAndFoundExactly) {
    const QString setting =
        "SELECT reset_val AS name FROM pg_settings WHERE name = 'standard_conforming_strings'";
    ASSERT_EQ(column(setting, *server_state), QStringList{"off"});
    const QStringList titles{"Rock 'n' Roll", "C:\\songs\\", "It\\'s', 1); DELETE FROM song; --",
                             "a -- b",        "\\",          "'",
                             "\\'",           "100%",        "a_b"};
    for (const AppState* state : {file_state.get(), server_state.get()}) {
        CatalogueSession& session = shared_session(state->db_path);
        for (qsizetype i = 0; i < titles.size(); ++i) {
            const QString number = QString::number(900001 + i);
            const int singer = add_test_singer(*state, titles[i]);
            add_test_song(*state, number, 3, titles[i], singer, "/songs/" + titles[i] + ".mpg");
            EXPECT_EQ(get_singer_name(*state, singer), titles[i]);
        }
        for (qsizetype i = 0; i < titles.size(); ++i) {
            const QString number = QString::number(900001 + i);
            EXPECT_EQ(get_song_name(*state, number), titles[i]);
            EXPECT_EQ(songs_at_location(session, "/songs/" + titles[i] + ".mpg").Field("song_num"), number);
            const Recordset similar = songs_with_similar_title(session, titles[i], int(titles[i].size()));
            EXPECT_EQ(similar.RecordCount(), 1) << titles[i].toStdString();
            EXPECT_EQ(similar.Field("song_name"), titles[i]);
        }
        // A keyword's wildcards match themselves only.
        EXPECT_EQ(songs_matching(session, "%", "", 100).Field("song_name"), "100%");
        EXPECT_EQ(songs_matching(session, "%", "", 100).RecordCount(), 1);
        EXPECT_EQ(songs_matching(session, "_", "", 100).RecordCount(), 1);
        EXPECT_EQ(singers_beginning_with(session, "a_").Field("singer_name"), "a_b");
        EXPECT_EQ(song_count(session), titles.size());
    }
}

}  // namespace
