#include "tools/catalogue_tool.h"

#include "foundation/catalogue.h"
#include "foundation/catalogue_address.h"
#include "foundation/catalogue_server.h"
#include "foundation/lookups.h"
#include "songbook/manager_song_statu.h"

#include <QFileInfo>
#include <QSet>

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
  --help
        this text

Exit status: 0 done, 1 check found problems or copy refused its target,
2 wrong arguments or a catalogue that could not be used.)";

// Rows written per statement while copying.
constexpr int kRowsPerInsert = 500;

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

QString sql_value(const Recordset& row, std::string_view field, bool text) {
    if (row.FieldIsNull(field)) return "NULL";
    const QString value = row.Field(field);
    return text ? "'" + sql_quoted(value) + "'" : QString::number(value.toLongLong());
}

struct Column {
    const char* name;
    bool text;
};

const std::vector<Column> kSingerColumns{
    {"singer_code", false}, {"singer_name", true}, {"singer_sex", false}};
const std::vector<Column> kSongColumns{
    {"song_num", true},          {"song_kind", false},      {"song_text_count", false}, {"song_name", true},
    {"song_singer_code", false}, {"song_build_date", true}, {"song_location", true}};

QStringList names_of(const std::vector<Column>& columns) {
    QStringList names;
    for (const Column& column : columns) names << column.name;
    return names;
}

Recordset read_table(const QString& table, const std::vector<Column>& columns, const QString& order,
                     const QString& source) {
    return open_recordset("SELECT " + names_of(columns).join(", ") + " FROM " + table + " ORDER BY " + order,
                          source);
}

// Writes a table's rows in statements of kRowsPerInsert rows.
int write_table(const QString& table, const std::vector<Column>& columns, Recordset& rows,
                const QString& target, const CatalogueToolOutput& output) {
    const QString insert = "INSERT INTO " + table + " (" + names_of(columns).join(", ") + ") VALUES ";
    const int total = rows.RecordCount();
    QStringList values;
    int copied = 0;
    const auto flush = [&] {
        if (values.isEmpty()) return;
        execute_sql(insert + values.join(", "), target);
        copied += values.size();
        values.clear();
        output.progress(QString("%1: %2 / %3 rows").arg(table).arg(copied).arg(total));
    };
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
        QStringList row;
        for (const Column& column : columns) row << sql_value(rows, column.name, column.text);
        values << "(" + row.join(", ") + ")";
        if (values.size() == kRowsPerInsert) flush();
    }
    flush();
    return copied;
}

int row_count(const QString& table, const QString& place) {
    return open_recordset("SELECT count(*) AS n FROM " + table, place).FieldInt("n");
}

// The last singer code the catalogue handed out, to singers deleted since
// included; zero when it never handed one out.
int last_singer_code(const QString& place) {
    const QString sql =
        is_catalogue_server(place)
            ? "SELECT coalesce(pg_sequence_last_value(pg_get_serial_sequence('singer', 'singer_code')), 0) "
              "AS code"
            : "SELECT coalesce((SELECT seq FROM sqlite_sequence WHERE name = 'singer'), 0) AS code";
    return open_recordset(sql, place).FieldInt("code");
}

// New singers in the target take codes after every code the source handed
// out and every copied one: a code that went to a deleted singer may still
// stand on old song rows or printed song books, so it is not given again.
void continue_singer_codes_after_copy(const QString& target, int source_last_code) {
    const QString last = QString::number(source_last_code);
    if (is_catalogue_server(target)) {
        open_recordset(
            "SELECT setval(pg_get_serial_sequence('singer', 'singer_code'), "
            "greatest(max(singer_code), " +
                last + ")) FROM singer HAVING greatest(max(singer_code), " + last + ") > 0",
            target);
        return;
    }
    execute_sql("DELETE FROM sqlite_sequence WHERE name = 'singer'", target);
    execute_sql(
        "INSERT INTO sqlite_sequence(name, seq) "
        "SELECT 'singer', max(ifnull((SELECT max(singer_code) FROM singer), 0), " +
            last + ")",
        target);
}

// A server learns what a bulk-loaded table holds only when its own vacuum
// comes round, a minute or more later; until then it sorts the lists instead
// of reading them in the order of their indexes. Vacuum also marks the pages
// all-visible, so a list is read from its index alone.
void refresh_server_statistics(const QString& place) {
    if (is_catalogue_server(place)) execute_sql("VACUUM ANALYZE", place);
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
    if (!replace && row_count("song", target) + row_count("singer", target) > 0) {
        output.error("karaoke-catalogue: " + describe(target) +
                     " holds a catalogue already; give --replace to overwrite it");
        return kToolFound;
    }
    // Read whole before the target's transaction begins: two files would
    // otherwise take turns on this thread's one kept connection.
    Recordset singer_rows = read_table("singer", kSingerColumns, "singer_code", source);
    Recordset song_rows = read_table("song", kSongColumns, "song_num, song_singer_code", source);
    const int source_last_code = last_singer_code(source);
    execute_sql("BEGIN IMMEDIATE", target);
    try {
        execute_sql("DELETE FROM song", target);
        execute_sql("DELETE FROM singer", target);
        const int singers = write_table("singer", kSingerColumns, singer_rows, target, output);
        const int songs = write_table("song", kSongColumns, song_rows, target, output);
        continue_singer_codes_after_copy(target, source_last_code);
        execute_sql("COMMIT", target);
        refresh_server_statistics(target);
        output.line(QString("copied %1 singers and %2 song rows from %3 to %4")
                        .arg(singers)
                        .arg(songs)
                        .arg(describe(source), describe(target)));
    } catch (const DatabaseError&) {
        close_kept_connection();  // gives up the transaction
        throw;
    }
    return kToolOk;
}

int print_stats(const QString& place, const CatalogueToolOutput& output) {
    require_catalogue(place);
    for (const QStringList& pieces : song_count_lines(place)) output.line(pieces.join(""));
    return kToolOk;
}

// Songs whose file cannot be read, one line per song number and file.
int check_media_files(const QString& place, const CatalogueToolOutput& output) {
    Recordset songs = open_recordset(
        "SELECT DISTINCT song_num, song_name, song_location FROM song ORDER BY song_num", place);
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

// Prints every row of a query as a line made by `describe_row`; returns how many.
template <typename Describe>
int report_rows(const QString& sql, const QString& place, const CatalogueToolOutput& output,
                Describe describe_row) {
    Recordset rows = open_recordset(sql, place);
    for (; !rows.Eof(); rows.MoveNext()) output.line(describe_row(rows));
    return rows.RecordCount();
}

int check_catalogue(const QString& place, const CatalogueToolOutput& output) {
    require_catalogue(place);
    int found = check_media_files(place, output);
    found += report_rows(
        "SELECT s.song_num, s.song_name, s.song_singer_code FROM song s LEFT JOIN singer g"
        " ON g.singer_code = s.song_singer_code WHERE g.singer_code IS NULL ORDER BY s.song_num",
        place, output, [](const Recordset& row) {
            return "song without a singer row: song " + row.Field("song_num") + " " + row.Field("song_name") +
                   ", singer code " + row.Field("song_singer_code");
        });
    found += report_rows(
        "SELECT singer_code, singer_name FROM singer WHERE NOT EXISTS"
        " (SELECT 1 FROM song WHERE song.song_singer_code = singer.singer_code) ORDER BY singer_code",
        place, output, [](const Recordset& row) {
            return "singer without songs: " + row.Field("singer_code") + " " + row.Field("singer_name");
        });
    // One number's rows (a song with several singers) share their file;
    // different numbers on one file are the duplicates.
    found += report_rows(
        "SELECT song_location, count(DISTINCT song_num) AS numbers FROM song GROUP BY song_location"
        " HAVING count(DISTINCT song_num) > 1 ORDER BY song_location",
        place, output, [](const Recordset& row) {
            return "media file of " + row.Field("numbers") + " song numbers: " + row.Field("song_location");
        });
    output.line(found == 0 ? QString("no problems found") : QString("%1 problems found").arg(found));
    return found == 0 ? kToolOk : kToolFound;
}

int run_command(const QStringList& arguments, const CatalogueToolOutput& output) {
    const QString command = arguments.value(0);
    if (command == "copy") return copy_catalogue(arguments, output);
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
