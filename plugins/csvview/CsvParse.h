// Reading delimited text (CSV, TSV and kin) without Qt: which delimiter a
// file uses, where each record ends, and the fields of a record. Quoting
// follows the common convention: a field that starts with a double quote
// runs to the next lone double quote, "" inside it stands for one quote,
// and delimiters and line breaks inside it belong to the field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct CsvDialect {
    char delimiter = ',';
};

// Picks the delimiter of `sample` (the start of a file) among ',', ';',
// TAB and '|': the one that splits the most records into the same number
// (above one) of fields. With `preferTab` (a .tsv file) TAB wins whenever
// it splits the records at all. A sample with no candidate gives ','.
CsvDialect DetectCsvDialect(std::string_view sample, bool preferTab);

// The offset where the record after the one starting at `pos` begins: just
// past its line break (LF, CR LF or a lone CR) outside quotes, or
// data.size() at the end. `fields` (when given) gets the record's field
// count. `pos` must be below data.size().
size_t NextCsvRecord(std::string_view data, size_t pos, const CsvDialect& dialect, int* fields = nullptr);

// The fields of `record` (without its line break), quotes removed.
std::vector<std::string> SplitCsvRecord(std::string_view record, const CsvDialect& dialect);

// `record` without its trailing line break.
std::string_view CsvRecordText(std::string_view record);
