#pragma once

#include "foundation/app_state.h"
#include "foundation/catalogue.h"
#include "foundation/catalogue_server.h"
#include "support/every_store.h"
#include "support/fake_media_player.h"
#include "support/postgres_server.h"
#include "support/scripted_dialogs.h"
#include "support/test_catalogue.h"
#include "support/test_support.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Manager-mode windows on a fresh state in a temporary program folder with
// its catalogue (the file, or a database of its own on the tests' server), a
// 1024 × 768 screen, scripted message boxes and file dialogs, fake media
// players and a program end that only counts.
class ManagerTest : public ::testing::Test {
protected:
    explicit ManagerTest(CatalogueStore store = CatalogueStore::File)
        : server_missing_(store == CatalogueStore::Server && !use_catalogue_server(*state)) {
        state->screen_size = {1024, 768};
        state->platform.dialogs = &dialogs;
        state->platform.make_media_player = players.factory();
        state->platform.end_program = [this] { ++program_ends; };
        prepare_catalogue(state->db_path);
    }
    ~ManagerTest() override { close_kept_connection(); }
    void SetUp() override {
        if (server_missing_) GTEST_SKIP() << "no PostgreSQL server for the tests";
    }

    // Takes the catalogue away: the file is deleted, the server is one that
    // answers no more.
    void lose_catalogue() const {
        if (is_catalogue_server(state->db_path)) {
            state->db_path = "postgresql://karaoke:secret@127.0.0.1:1/karaoke";
        } else {
            QFile::remove(state->db_path);
        }
    }

    // A small file in the test's folder, standing for a song's media file.
    QString media_file(const QString& name) const {
        const QString path = folder.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("media");
        return path;
    }

    // Stores a song with a title length of its own choosing.
    void add_song_of_length(const QString& num, int kind, const QString& name, int text_count,
                            int singer_code, const QString& location = "/songs/a.mpg") const {
        add_test_song(*state, num, kind, name, singer_code, location);
        execute_sql("UPDATE song SET song_text_count = " + QString::number(text_count) +
                        " WHERE song_num = '" + num + "'",
                    state->db_path);
    }

    int count_of(const QString& sql) const { return open_recordset(sql, state->db_path).RecordCount(); }

    // Runs `inside` on the modal window of type Window once it is up; the
    // window that opens it waits inside its handler meanwhile.
    template <class Window>
    static void when_up(std::function<void(Window&)> inside) {
        QTimer::singleShot(0, qApp, [inside = std::move(inside)] {
            auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr) << "no window of the expected kind is up";
            inside(*window);
        });
    }

    TempFolder folder;
    std::unique_ptr<AppState> state = make_test_state(folder);
    bool server_missing_;
    ScriptedDialogs dialogs;
    FakeMediaPlayers players;
    int program_ends = 0;
};
