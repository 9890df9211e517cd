#include "tools/catalogue_tool.h"

#include "foundation/catalogue_address.h"
#include "foundation/catalogue_operations.h"
#include "foundation/catalogue_server.h"
#include "foundation/loudness_measurement.h"
#include "foundation/loudness_store.h"
#include "songbook/manager_song_statu.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <thread>

namespace {

const QString kUsage = R"(usage: karaoke-catalogue COMMAND ...

A catalogue is a karaoke.db file or a catalogue server's URI
(postgresql://user:password@host:5432/karaoke).

  copy SOURCE TARGET [--replace]
        copies every singer and song, codes and numbers included; a TARGET
        that holds any row is refused unless --replace is given, which
        empties it first. A missing TARGET file or table is created.
  stats CATALOGUE
        the song counts of manager mode's "查看曲目數狀況"
  check CATALOGUE
        lists songs whose media file is missing or unreadable, songs without
        a singer row, singers without songs and media files that more than
        one song number uses; exit status 1 when it lists any
  loudness CATALOGUE [--stereo-channel]
        measures the loudness of every song's media file not measured yet
        (or changed since), on every core, so that the jukebox plays every
        song at the same level with Loudness = 1; stopped, it goes on where
        it stopped the next time. With --stereo-channel, media of one stereo
        stream are measured as rooms with StereoChannel = 1 hear them
  --help
        this text

Exit status: 0 done, 1 check found problems or copy refused its target,
2 wrong arguments or a catalogue that could not be used.)";

QString describe(const QString& place) {
    return is_catalogue_server(place) ? shown_catalogue_address(place) : place;
}

// Every line the tool writes loses the password of each server it was
// given, whatever message carries it.
CatalogueToolOutput without_passwords(const CatalogueToolOutput& output, const QStringList& arguments) {
    const auto scrubbing = [arguments](std::function<void(const QString&)> write) {
        return [arguments, write](const QString& text) {
            QString shown = text;
            for (const QString& argument : arguments) shown = without_password(shown, argument);
            write(shown);
        };
    };
    return {scrubbing(output.line), scrubbing(output.error), scrubbing(output.progress)};
}

// What the user can do about a catalogue that could not be used.
QString advice_for(const QString& message) {
    if (message.contains("password authentication failed") || message.contains("no password supplied"))
        return "the server refused the user name or password in the URI";
    if (message.contains("Connection refused") || message.contains("could not translate host name") ||
        message.contains("timeout expired") || message.contains("No route to host"))
        return "the server cannot be reached: is it running, and is the host and port in the URI right?";
    if (message.contains("invalid") || message.contains("missing \"=\"") || message.contains("URI"))
        return "the URI is not a valid PostgreSQL connection URI "
               "(postgresql://user:password@host:5432/database)";
    if (message.contains("does not exist")) return "the database or table named in the URI does not exist";
    return {};
}

// A catalogue given on the command line: a file must be there already.
void require_catalogue(const QString& place) {
    if (!is_catalogue_server(place) && !QFileInfo(place).isFile())
        throw DatabaseError("no catalogue file at " + place.toStdString());
}

// Writes the rows read from the source, telling how far it got; returns
// how many were written.
int write_table(CatalogueSession& target, CatalogueTable table, Recordset& rows,
                const CatalogueToolOutput& output) {
    const QString name = table == CatalogueTable::Song ? "song" : "singer";
    int copied = 0;
    add_rows(target, table, rows, [&](int written, int total) {
        copied = written;
        output.progress(QString("%1: %2 / %3 rows").arg(name).arg(written).arg(total));
    });
    return copied;
}

int copy_catalogue(const QStringList& arguments, const CatalogueToolOutput& output) {
    QStringList places = arguments.mid(1);
    const bool replace = places.removeAll("--replace") > 0;
    if (places.size() != 2) {
        output.error("karaoke-catalogue: copy takes SOURCE and TARGET (see --help)");
        return kToolFailed;
    }
    const QString& source = places[0];
    const QString& target = places[1];
    require_catalogue(source);
    prepare_catalogue(target);
    CatalogueSession& from = shared_session(source);
    CatalogueSession& to = shared_session(target);
    if (!replace && song_count(to) + singer_row_count(to) > 0) {
        output.error("karaoke-catalogue: " + describe(target) +
                     " holds a catalogue already; give --replace to overwrite it");
        return kToolFound;
    }
    // Read whole before the target's transaction begins: a source and target
    // that are one file would otherwise read inside the write.
    Recordset singer_rows = every_row(from, CatalogueTable::Singer);
    Recordset song_rows = every_row(from, CatalogueTable::Song);
    const std::int64_t source_last_code = last_singer_code(from);
    WriteTransaction write(to);
    delete_every_row(to);
    const int singers = write_table(to, CatalogueTable::Singer, singer_rows, output);
    const int songs = write_table(to, CatalogueTable::Song, song_rows, output);
    // New singers in the target take codes after every code the source
    // handed out and every copied one.
    continue_singer_codes_after(to, source_last_code);
    write.commit();
    refresh_statistics(to);
    output.line(QString("copied %1 singers and %2 song rows from %3 to %4")
                    .arg(singers)
                    .arg(songs)
                    .arg(describe(source), describe(target)));
    return kToolOk;
}

int print_stats(const QString& place, const CatalogueToolOutput& output) {
    require_catalogue(place);
    for (const QStringList& pieces : song_count_lines(place)) output.line(pieces.join(""));
    return kToolOk;
}

// Songs whose file cannot be read, one line per song number and file.
int check_media_files(const QString& place, const CatalogueToolOutput& output) {
    Recordset songs = songs_with_files(shared_session(place));
    const int total = songs.RecordCount();
    int found = 0;
    for (int checked = 1; !songs.Eof(); songs.MoveNext(), ++checked) {
        const QFileInfo file(songs.Field("song_location"));
        const QString problem =
            !file.exists() ? "missing" : (!file.isFile() || !file.isReadable() ? "unreadable" : QString());
        if (!problem.isEmpty()) {
            output.line("media file " + problem + ": song " + songs.Field("song_num") + " " +
                        songs.Field("song_name") + ": " + songs.Field("song_location"));
            ++found;
        }
        if (checked % 1000 == 0 || checked == total)
            output.progress(QString("media files: %1 / %2").arg(checked).arg(total));
    }
    return found;
}

// Prints every row as a line made by `describe_row`; returns how many.
template <typename Describe>
int report_rows(Recordset rows, const CatalogueToolOutput& output, Describe describe_row) {
    for (; !rows.Eof(); rows.MoveNext()) output.line(describe_row(rows));
    return rows.RecordCount();
}

int check_catalogue(const QString& place, const CatalogueToolOutput& output) {
    require_catalogue(place);
    CatalogueSession& session = shared_session(place);
    int found = check_media_files(place, output);
    found += report_rows(songs_without_singer(session), output, [](const Recordset& row) {
        return "song without a singer row: song " + row.Field("song_num") + " " + row.Field("song_name") +
               ", singer code " + row.Field("song_singer_code");
    });
    found += report_rows(singers_without_songs(session), output, [](const Recordset& row) {
        return "singer without songs: " + row.Field("singer_code") + " " + row.Field("singer_name");
    });
    // One number's rows (a song with several singers) share their file;
    // different numbers on one file are the duplicates.
    found += report_rows(files_of_several_numbers(session), output, [](const Recordset& row) {
        return "media file of " + row.Field("numbers") + " song numbers: " + row.Field("song_location");
    });
    output.line(found == 0 ? QString("no problems found") : QString("%1 problems found").arg(found));
    return found == 0 ? kToolOk : kToolFound;
}

// "[#####     ] 120 / 1000 files"
QString progress_bar(int done, int total) {
    constexpr int kWidth = 30;
    const int filled = total > 0 ? done * kWidth / total : kWidth;
    return "[" + QString(filled, '#') + QString(kWidth - filled, ' ') +
           QString("] %1 / %2 files").arg(done).arg(total);
}

int measure_loudness_of_songs(const QString& place, StereoSide heard, const CatalogueToolOutput& output) {
    require_catalogue(place);
    prepare_catalogue(place);
    const QStringList files = song_media_files(shared_session(place));
    const int workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const LoudnessRunCounts counts = measure_unmeasured_files(
        place, files, workers, [&output](int done, int total) { output.progress(progress_bar(done, total)); },
        heard);
    output.line(
        QString("measured %1 files, %2 without sound that could be decoded; %3 measured before, %4 missing")
            .arg(counts.measured)
            .arg(counts.undecodable)
            .arg(counts.measured_before)
            .arg(counts.missing));
    return kToolOk;
}

int run_command(const QStringList& arguments, const CatalogueToolOutput& output) {
    const QString command = arguments.value(0);
    if (command == "copy") return copy_catalogue(arguments, output);
    if (command == "loudness" && arguments.size() == 2)
        return measure_loudness_of_songs(arguments[1], StereoSide::both, output);
    if (command == "loudness" && arguments.size() == 3 && arguments[2] == "--stereo-channel")
        return measure_loudness_of_songs(arguments[1], stereo_side_of_channel(kStartingSoundChannel), output);
    if ((command == "stats" || command == "check") && arguments.size() == 2)
        return command == "stats" ? print_stats(arguments[1], output) : check_catalogue(arguments[1], output);
    QStringList shown;
    for (const QString& argument : arguments) shown << describe(argument);
    output.error("karaoke-catalogue: unknown command or wrong arguments: " + shown.join(' ') +
                 " (see --help)");
    return kToolFailed;
}

}  // namespace

int run_catalogue_tool(const QStringList& arguments, const CatalogueToolOutput& given_output) {
    const CatalogueToolOutput output = without_passwords(given_output, arguments);
    if (arguments.isEmpty() || arguments.contains("--help") || arguments.contains("-h")) {
        (arguments.isEmpty() ? output.error : output.line)(kUsage);
        return arguments.isEmpty() ? kToolFailed : kToolOk;
    }
    try {
        return run_command(arguments, output);
    } catch (const DatabaseError& error) {
        const QString message = QString::fromUtf8(error.what());
        output.error("karaoke-catalogue: " + message);
        if (const QString advice = advice_for(message); !advice.isEmpty()) output.error("  " + advice);
        return kToolFailed;
    }
}
