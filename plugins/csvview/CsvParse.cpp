/*
 * Parses delimited text with no Qt. NextCsvRecord finds where a record ends and counts its fields
 * while tracking quotes; DetectCsvDialect runs it over a sample once per candidate delimiter and
 * keeps the one with the most consistent field counts. SplitCsvRecord turns one record into
 * unquoted fields, and CsvRecordText strips its line break.
 */
#include "CsvParse.h"

#include <algorithm>
#include <map>

CsvDialect DetectCsvDialect(std::string_view sample, bool preferTab)
{
    const char candidates[] = {',', ';', '\t', '|'};
    CsvDialect best;
    int bestScore = 0;
    for (char delimiter : candidates) {
        const CsvDialect d{delimiter};
        std::map<int, int> counts;  // fields per record -> records
        size_t pos = 0;
        for (int records = 0; pos < sample.size() && records < 200; ++records) {
            int fields = 0;
            const size_t next = NextCsvRecord(sample, pos, d, &fields);
            // The last record of a sample may be cut short; it does not vote.
            if (next < sample.size() || records == 0)
                ++counts[fields];
            pos = next;
        }
        int score = 0;
        for (const auto& [fields, records] : counts)
            if (fields > 1)
                score = std::max(score, records * 1000 + fields);
        if (preferTab && delimiter == '\t' && score > 0)
            return d;
        // Strict comparison keeps the earlier candidate on a tie, in the order comma, semicolon,
        // tab, bar.
        if (score > bestScore) {
            bestScore = score;
            best = d;
        }
    }
    return best;
}

size_t NextCsvRecord(std::string_view data, size_t pos, const CsvDialect& dialect, int* fields)
{
    int count = 1;
    bool fieldStart = true;
    bool quoted = false;
    size_t i = pos;
    const size_t n = data.size();
    while (i < n) {
        const char c = data[i];
        // Inside quotes, delimiters and line breaks are passed over; an unterminated quote runs to
        // data.size(), which becomes the record's end.
        if (quoted) {
            if (c == '"') {
                if (i + 1 < n && data[i + 1] == '"')
                    ++i;  // "" is one quote inside the field
                else
                    quoted = false;
            }
            ++i;
            continue;
        }
        // A quote opens a quoted field only at a field's start; elsewhere it is an ordinary
        // character, so a"b,c has two fields.
        if (c == '"' && fieldStart) {
            quoted = true;
            fieldStart = false;
            ++i;
            continue;
        }
        if (c == dialect.delimiter) {
            ++count;
            fieldStart = true;
            ++i;
            continue;
        }
        if (c == '\n' || c == '\r') {
            ++i;
            if (c == '\r' && i < n && data[i] == '\n')
                ++i;
            break;
        }
        fieldStart = false;
        ++i;
    }
    if (fields)
        *fields = count;
    return i;
}

std::string_view CsvRecordText(std::string_view record)
{
    while (!record.empty() && (record.back() == '\n' || record.back() == '\r'))
        record.remove_suffix(1);
    return record;
}

std::vector<std::string> SplitCsvRecord(std::string_view record, const CsvDialect& dialect)
{
    // Starting with one empty field, an empty record gives one empty field and a,,b gives "a", "",
    // "b".
    std::vector<std::string> fields(1);
    bool fieldStart = true;
    bool quoted = false;
    for (size_t i = 0; i < record.size(); ++i) {
        const char c = record[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < record.size() && record[i + 1] == '"') {
                    fields.back() += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                fields.back() += c;
            }
            continue;
        }
        if (c == '"' && fieldStart) {
            quoted = true;
            fieldStart = false;
        } else if (c == dialect.delimiter) {
            fields.emplace_back();
            fieldStart = true;
        } else {
            // Text after a closing quote joins the same field: "ab"c gives abc.
            fields.back() += c;
            fieldStart = false;
        }
    }
    return fields;
}
