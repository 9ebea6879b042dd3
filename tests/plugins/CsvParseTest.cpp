// The table plugin's reading of delimited text: delimiter detection,
// record ends with quoted line breaks, and fields with quotes.
#include <gtest/gtest.h>

#include "CsvParse.h"

TEST(CsvParse, DetectsTheDelimiter)
{
    struct Case {
        const char* sample;
        bool preferTab;
        char delimiter;
    };
    const Case cases[] = {
        {"a,b,c\n1,2,3\n4,5,6\n", false, ','},
        {"name;price\napple;1,50\npear;2,10\n", false, ';'},  // commas inside the values
        {"a\tb\n1\t2\n", false, '\t'},
        {"a|b|c\n1|2|3\n", false, '|'},
        {"\"x,y\";z\n\"1,2\";3\n\"4,5\";6\n", false, ';'},    // quoted commas do not count
        {"a,b\tc\n1,2\t3\n", true, '\t'},                      // a .tsv file prefers TAB
        {"single column\nvalue\n", false, ','},
        {"", false, ','},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectCsvDialect(c.sample, c.preferTab).delimiter, c.delimiter) << c.sample;
}

TEST(CsvParse, RecordsAndFields)
{
    const CsvDialect comma{','};
    const std::string data = "id,text\r\n1,\"two\nlines, and \"\"quotes\"\"\"\r\n2,plain\rlast,,";
    std::vector<std::vector<std::string>> rows;
    std::vector<int> counts;
    for (size_t pos = 0; pos < data.size();) {
        int fields = 0;
        const size_t next = NextCsvRecord(data, pos, comma, &fields);
        ASSERT_GT(next, pos);
        rows.push_back(SplitCsvRecord(CsvRecordText(std::string_view(data).substr(pos, next - pos)), comma));
        counts.push_back(fields);
        pos = next;
    }
    using R = std::vector<std::string>;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (R{"id", "text"}));
    EXPECT_EQ(rows[1], (R{"1", "two\nlines, and \"quotes\""}));
    EXPECT_EQ(rows[2], (R{"2", "plain"}));
    EXPECT_EQ(rows[3], (R{"last", "", ""}));
    EXPECT_EQ(counts, (std::vector<int>{2, 2, 2, 3}));

    // An unterminated quote runs to the end of the data, not beyond it.
    const std::string open = "a,\"never closed\nb,c";
    EXPECT_EQ(NextCsvRecord(open, 0, comma), open.size());
    // A quote inside an unquoted field is an ordinary character.
    EXPECT_EQ(SplitCsvRecord("5\" disk,x", comma), (R{"5\" disk", "x"}));
}
