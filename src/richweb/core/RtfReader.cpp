// The destination state machine over the tokenizer. Every group saves the
// character and paragraph formatting, the destination the text goes to and
// the \uc count; closing the group restores them. Text goes to the body
// (through the current paragraph), to the font or colour table, to a
// picture's data or to a field's instruction.
#include "richweb/core/RtfReader.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "richweb/core/RtfTokenizer.h"
#include "text/core/VuxCodepages.h"

namespace {

enum class TDest : uint8_t { Body, Skip, FontTable, ColorTable, Picture, FieldInst };

struct TGroupState {
    TRtfCharFormat chr;
    TRtfParaFormat para;
    int tableDepth = 0;   // \itap, or 1 for \intbl alone
    bool inTable = false; // \intbl seen since \pard
    TDest dest = TDest::Body;
    int uc = 1;           // characters after \uN to skip
    int link = -1;        // index into links_ while inside a HYPERLINK result
    int field = -1;       // index into fields_ of the field this group belongs to
    bool rowDefNested = false;  // inside \nesttableprops
};

struct TField {
    std::u16string instruction;
    int link = -1;
};

struct TOpenTable {
    std::unique_ptr<TRtfTable> table = std::make_unique<TRtfTable>();
    TRtfRow row;
    TRtfCell cell;
};

bool IsDbcs(int codepage)
{
    return codepage == 932 || codepage == 936 || codepage == 949 || codepage == 950 || codepage == 1361;
}

int Clamp(int value, int low, int high) { return std::max(low, std::min(high, value)); }

// The target of a HYPERLINK instruction: its first quoted (or bare)
// argument; "\l" names a bookmark in the document. Empty for other fields.
std::u16string HyperlinkTarget(const std::u16string& instruction)
{
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < instruction.size() && (instruction[i] == u' ' || instruction[i] == u'\t'))
            ++i;
    };
    auto readArgument = [&]() {
        std::u16string arg;
        skipBlanks();
        if (i < instruction.size() && instruction[i] == u'"') {
            ++i;
            while (i < instruction.size() && instruction[i] != u'"')
                arg += instruction[i++];
            if (i < instruction.size())
                ++i;
        } else {
            while (i < instruction.size() && instruction[i] != u' ' && instruction[i] != u'\t')
                arg += instruction[i++];
        }
        return arg;
    };
    std::u16string keyword = readArgument();
    std::transform(keyword.begin(), keyword.end(), keyword.begin(),
                   [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; });
    if (keyword != u"HYPERLINK")
        return {};
    std::u16string target;
    std::u16string bookmark;
    while (i < instruction.size()) {
        skipBlanks();
        if (i >= instruction.size())
            break;
        if (instruction[i] == u'\\') {
            std::u16string sw = readArgument();
            if (sw == u"\\l") {
                bookmark = readArgument();
            } else if (sw == u"\\o" || sw == u"\\t") {
                (void)readArgument();  // tooltip, target frame
            }
            continue;
        }
        std::u16string arg = readArgument();
        if (target.empty())
            target = arg;
    }
    if (!bookmark.empty())
        target += u"#" + bookmark;
    return target;
}

class TReader {
public:
    explicit TReader(std::string_view bytes) : tokens_(bytes) {}

    TRtfDocument Run();

private:
    TGroupState& State() { return stack_.back(); }

    void OnControlWord(const TRtfToken& t);
    bool OnDestination(std::string_view word);
    void OnSymbol(char c);
    void OnBytes(std::string_view bytes);
    void OnText(std::u16string_view text);
    void FlushBytes();
    void PushGroup();
    void PopGroup();

    int CurrentCodepage() const;
    void AppendRun(std::u16string_view text);
    void EndParagraph();
    void EndCell(int depth);
    void EndRow(int depth);
    int ParagraphDepth() const;
    void AdjustTables(int depth);
    std::vector<TRtfBlock>& Container(int depth);
    void FinishPicture(const TGroupState& pictureState);
    int FontIndex(int number) const;

    TRtfTokenizer tokens_;
    TRtfDocument doc_;
    std::vector<TGroupState> stack_;
    int skippedDepth_ = 0;      // groups opened beyond the depth bound
    bool starPending_ = false;  // "\*" just read at a group's start
    bool groupStart_ = false;   // no token yet in the newest group
    int ucSkip_ = 0;            // characters still to skip after \uN
    std::string pendingBytes_;
    int defaultFont_ = -1;

    TRtfParagraph para_;
    std::vector<TOpenTable> tables_;
    std::vector<std::vector<int>> rowEdges_ = std::vector<std::vector<int>>(kRtfMaxTableDepth + 1);

    std::vector<std::u16string> links_;
    std::vector<TField> fields_;
    std::unordered_map<int, int> fontByNumber_;
    // Font table entry being read.
    TRtfFont font_;
    bool fontOpen_ = false;
    // Colour table entry being read.
    TRtfColor color_;
    // Picture being read.
    TRtfPicture picture_;
    bool pictureSupported_ = false;
    int pictureHalfByte_ = -1;
    int picGoalW_ = 0, picGoalH_ = 0, picW_ = 0, picH_ = 0, picScaleX_ = 100, picScaleY_ = 100;
};

TRtfDocument TReader::Run()
{
    stack_.reserve(64);
    stack_.emplace_back();
    for (;;) {
        const TRtfToken t = tokens_.Next();
        if (t.kind == TRtfTokenKind::End)
            break;
        if (skippedDepth_ > 0) {
            if (t.kind == TRtfTokenKind::GroupOpen)
                ++skippedDepth_;
            else if (t.kind == TRtfTokenKind::GroupClose)
                --skippedDepth_;
            continue;
        }
        if (t.kind != TRtfTokenKind::HexByte && t.kind != TRtfTokenKind::Text)
            FlushBytes();
        const bool atGroupStart = groupStart_;
        groupStart_ = false;
        switch (t.kind) {
        case TRtfTokenKind::GroupOpen:
            PushGroup();
            break;
        case TRtfTokenKind::GroupClose:
            if (stack_.size() <= 1)
                break;  // an unmatched "}" is ignored
            PopGroup();
            if (stack_.size() == 1) {
                // The document's own group is closed: what follows it is
                // not part of the document.
                stack_.pop_back();
                stack_.emplace_back();
                goto done;
            }
            break;
        case TRtfTokenKind::ControlWord:
            if (ucSkip_ > 0) {
                --ucSkip_;
                break;
            }
            if (atGroupStart || starPending_) {
                const bool starred = starPending_;
                starPending_ = false;
                if (OnDestination(t.word))
                    break;
                if (starred) {
                    State().dest = TDest::Skip;
                    break;
                }
            }
            OnControlWord(t);
            break;
        case TRtfTokenKind::ControlSymbol:
            if (t.symbol == '*' && atGroupStart) {
                starPending_ = true;
                groupStart_ = true;  // the destination word is still to come
                break;
            }
            if (ucSkip_ > 0) {
                --ucSkip_;
                break;
            }
            OnSymbol(t.symbol);
            break;
        case TRtfTokenKind::HexByte:
            if (ucSkip_ > 0) {
                --ucSkip_;
                break;
            }
            OnBytes(std::string_view(reinterpret_cast<const char*>(&t.byte), 1));
            break;
        case TRtfTokenKind::Binary:
            if (ucSkip_ > 0) {
                --ucSkip_;
                break;
            }
            if (State().dest == TDest::Picture && pictureSupported_)
                picture_.data.insert(picture_.data.end(), t.data.begin(), t.data.end());
            break;
        case TRtfTokenKind::Text: {
            std::string_view text = t.data;
            if (ucSkip_ > 0) {
                const size_t n = std::min<size_t>(static_cast<size_t>(ucSkip_), text.size());
                ucSkip_ -= static_cast<int>(n);
                text.remove_prefix(n);
            }
            if (!text.empty())
                OnBytes(text);
            break;
        }
        case TRtfTokenKind::End:
            break;
        }
    }
    if (stack_.size() > 1 || skippedDepth_ > 0)
        doc_.damaged = true;
done:
    FlushBytes();
    if (!para_.runs.empty())
        EndParagraph();
    AdjustTables(0);
    return std::move(doc_);
}

void TReader::PushGroup()
{
    if (static_cast<int>(stack_.size()) > kRtfMaxGroupDepth) {
        skippedDepth_ = 1;
        doc_.damaged = true;
        return;
    }
    stack_.push_back(stack_.back());
    groupStart_ = true;
    starPending_ = false;
    ucSkip_ = 0;
}

void TReader::PopGroup()
{
    const TGroupState closing = stack_.back();
    stack_.pop_back();
    ucSkip_ = 0;
    starPending_ = false;
    if (closing.dest == TDest::Picture && State().dest != TDest::Picture)
        FinishPicture(closing);
    if (closing.dest == TDest::FontTable && fontOpen_ && State().dest != TDest::FontTable) {
        // An entry without its ";" still counts.
        fontByNumber_[font_.number] = static_cast<int>(doc_.fonts.size());
        doc_.fonts.push_back(font_);
        fontOpen_ = false;
    }
}

bool TReader::OnDestination(std::string_view w)
{
    TGroupState& s = State();
    if (s.dest == TDest::Skip)
        return true;
    static const char* const skipped[] = {
        "info", "stylesheet", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
        "footerf", "footnote", "annotation", "atnid", "atnauthor", "xe", "tc", "txe", "rxe", "listtable",
        "listoverridetable", "revtbl", "rsidtbl", "pgdsctbl", "filetbl", "themedata", "colorschememapping",
        "latentstyles", "datastore", "xmlnstbl", "generator", "nonshppict", "bkmkstart", "bkmkend", "objdata",
        "objclass", "fldtype", "ud", "template", "private", "pnseclvl", "pn", "mmathPr", "userprops", "nonesttables"};
    for (const char* name : skipped)
        if (w == name) {
            s.dest = TDest::Skip;
            return true;
        }
    if (w == "fonttbl") {
        s.dest = TDest::FontTable;
        fontOpen_ = false;
        return true;
    }
    if (w == "colortbl") {
        s.dest = TDest::ColorTable;
        color_ = {};
        return true;
    }
    if (w == "pict") {
        s.dest = TDest::Picture;
        picture_ = {};
        pictureSupported_ = false;
        pictureHalfByte_ = -1;
        picGoalW_ = picGoalH_ = picW_ = picH_ = 0;
        picScaleX_ = picScaleY_ = 100;
        return true;
    }
    if (w == "field") {
        fields_.emplace_back();
        s.field = static_cast<int>(fields_.size()) - 1;
        return true;
    }
    if (w == "fldinst") {
        s.dest = s.field >= 0 ? TDest::FieldInst : TDest::Skip;
        return true;
    }
    if (w == "fldrslt") {
        if (s.field >= 0) {
            TField& f = fields_[static_cast<size_t>(s.field)];
            if (f.link < 0) {
                std::u16string target = HyperlinkTarget(f.instruction);
                if (!target.empty()) {
                    links_.push_back(std::move(target));
                    f.link = static_cast<int>(links_.size()) - 1;
                }
            }
            if (f.link >= 0)
                s.link = f.link;
        }
        return true;
    }
    if (w == "nesttableprops") {
        s.rowDefNested = true;
        return true;
    }
    // Destinations whose text is shown: the numbering text of list
    // paragraphs, the picture inside a shape, an object's result.
    return w == "shppict" || w == "listtext" || w == "pntext" || w == "result" || w == "object" || w == "upr";
}

int TReader::FontIndex(int number) const
{
    const auto it = fontByNumber_.find(number);
    return it == fontByNumber_.end() ? -1 : it->second;
}

void TReader::OnControlWord(const TRtfToken& t)
{
    TGroupState& s = State();
    const std::string_view w = t.word;
    const int p = t.param;
    const bool on = !t.hasParam || p != 0;

    switch (s.dest) {
    case TDest::Skip:
        return;
    case TDest::FontTable:
        if (w == "f") {
            if (fontOpen_) {
                fontByNumber_[font_.number] = static_cast<int>(doc_.fonts.size());
                doc_.fonts.push_back(font_);
            }
            font_ = {};
            font_.number = p;
            fontOpen_ = true;
        } else if (w == "fcharset") {
            if (font_.codepage == 0)
                font_.codepage = CodepageOfCharset(p);
        } else if (w == "cpg") {
            font_.codepage = p;
        }
        return;
    case TDest::ColorTable:
        if (w == "red")
            color_.red = static_cast<uint8_t>(Clamp(p, 0, 255));
        else if (w == "green")
            color_.green = static_cast<uint8_t>(Clamp(p, 0, 255));
        else if (w == "blue")
            color_.blue = static_cast<uint8_t>(Clamp(p, 0, 255));
        return;
    case TDest::Picture:
        if (w == "pngblip") {
            pictureSupported_ = true;
            picture_.kind = TRtfPictureKind::Png;
        } else if (w == "jpegblip") {
            pictureSupported_ = true;
            picture_.kind = TRtfPictureKind::Jpeg;
        } else if (w == "picwgoal") {
            picGoalW_ = Clamp(p, 0, 31680 * 4);
        } else if (w == "pichgoal") {
            picGoalH_ = Clamp(p, 0, 31680 * 4);
        } else if (w == "picw") {
            picW_ = Clamp(p, 0, 100000);
        } else if (w == "pich") {
            picH_ = Clamp(p, 0, 100000);
        } else if (w == "picscalex") {
            picScaleX_ = Clamp(p, 1, 1000);
        } else if (w == "picscaley") {
            picScaleY_ = Clamp(p, 1, 1000);
        }
        return;
    case TDest::Body:
    case TDest::FieldInst:
        break;
    }

    // Document settings.
    if (w == "ansi") {
        doc_.codepage = 1252;
    } else if (w == "mac") {
        doc_.codepage = 10000;
    } else if (w == "pc") {
        doc_.codepage = 437;
    } else if (w == "pca") {
        doc_.codepage = 850;
    } else if (w == "ansicpg") {
        if (p > 0)
            doc_.codepage = p;
    } else if (w == "deff") {
        defaultFont_ = p;
        s.chr.font = FontIndex(p);
    }
    // Unicode.
    else if (w == "uc") {
        s.uc = Clamp(p, 0, 16);
    } else if (w == "u") {
        // Negative values stand for the units above 32767; anything outside
        // a 16-bit unit is damage and shows as the replacement character.
        const char16_t unit = p < -32768 || p > 65535 ? u'\uFFFD' : static_cast<char16_t>(static_cast<uint16_t>(p));
        OnText(std::u16string_view(&unit, 1));
        ucSkip_ = s.uc;
    }
    // Special characters.
    else if (w == "par" || w == "sect" || w == "page") {
        if (s.dest == TDest::Body)
            EndParagraph();
    } else if (w == "line") {
        OnText(u"\n");
    } else if (w == "tab") {
        OnText(u"\t");
    } else if (w == "emdash") {
        OnText(u"\u2014");
    } else if (w == "endash") {
        OnText(u"\u2013");
    } else if (w == "bullet") {
        OnText(u"\u2022");
    } else if (w == "lquote") {
        OnText(u"\u2018");
    } else if (w == "rquote") {
        OnText(u"\u2019");
    } else if (w == "ldblquote") {
        OnText(u"\u201C");
    } else if (w == "rdblquote") {
        OnText(u"\u201D");
    } else if (w == "emspace" || w == "enspace" || w == "qmspace") {
        OnText(u" ");
    }
    // Character formatting.
    else if (w == "plain") {
        s.chr = TRtfCharFormat{};
        s.chr.font = FontIndex(defaultFont_);
    } else if (w == "f") {
        s.chr.font = FontIndex(p);
    } else if (w == "fs") {
        s.chr.halfPoints = Clamp(t.hasParam ? p : 24, 2, 3276);
    } else if (w == "b") {
        s.chr.bold = on;
    } else if (w == "i") {
        s.chr.italic = on;
    } else if (w == "ulnone") {
        s.chr.underline = false;
    } else if (w.size() >= 2 && w.substr(0, 2) == "ul" && w != "ulc") {
        s.chr.underline = on;
    } else if (w == "strike" || w == "striked") {
        s.chr.strike = on;
    } else if (w == "super") {
        s.chr.vertical = on ? TRtfVertical::Super : TRtfVertical::Normal;
    } else if (w == "sub") {
        s.chr.vertical = on ? TRtfVertical::Sub : TRtfVertical::Normal;
    } else if (w == "nosupersub") {
        s.chr.vertical = TRtfVertical::Normal;
    } else if (w == "cf") {
        s.chr.foreground = p > 0 ? p : -1;
    } else if (w == "cb" || w == "highlight" || w == "chcbpat") {
        s.chr.background = p > 0 ? p : -1;
    } else if (w == "v") {
        // Hidden text is left out; a skip of its own keeps it simple.
        if (on)
            s.dest = TDest::Skip;
    }
    // Paragraph formatting.
    else if (w == "pard") {
        s.para = TRtfParaFormat{};
        s.inTable = false;
        s.tableDepth = 0;
    } else if (w == "ql") {
        s.para.align = TRtfAlign::Left;
    } else if (w == "qc") {
        s.para.align = TRtfAlign::Center;
    } else if (w == "qr") {
        s.para.align = TRtfAlign::Right;
    } else if (w == "qj") {
        s.para.align = TRtfAlign::Justify;
    } else if (w == "li") {
        s.para.leftIndent = Clamp(p, -31680, 31680);
    } else if (w == "ri") {
        s.para.rightIndent = Clamp(p, -31680, 31680);
    } else if (w == "fi") {
        s.para.firstIndent = Clamp(p, -31680, 31680);
    } else if (w == "sb") {
        s.para.spaceBefore = Clamp(p, 0, 31680);
    } else if (w == "sa") {
        s.para.spaceAfter = Clamp(p, 0, 31680);
    } else if (w == "ls") {
        if (s.para.listLevel < 0)
            s.para.listLevel = 0;
    } else if (w == "ilvl") {
        s.para.listLevel = Clamp(p, 0, 8);
    }
    // Tables.
    else if (w == "intbl") {
        s.inTable = true;
        if (s.tableDepth == 0)
            s.tableDepth = 1;
    } else if (w == "itap") {
        s.tableDepth = Clamp(p, 0, kRtfMaxTableDepth);
        s.inTable = s.tableDepth > 0;
    } else if (w == "trowd") {
        rowEdges_[static_cast<size_t>(s.rowDefNested ? std::max(1, s.tableDepth) : 1)].clear();
    } else if (w == "cellx") {
        auto& edges = rowEdges_[static_cast<size_t>(s.rowDefNested ? std::max(1, s.tableDepth) : 1)];
        if (edges.size() < 1000)
            edges.push_back(Clamp(p, 0, 31680 * 4));
    } else if (w == "cell") {
        if (s.dest == TDest::Body)
            EndCell(1);
    } else if (w == "nestcell") {
        if (s.dest == TDest::Body)
            EndCell(std::max(1, s.tableDepth));
    } else if (w == "row") {
        if (s.dest == TDest::Body)
            EndRow(1);
    } else if (w == "nestrow") {
        if (s.dest == TDest::Body)
            EndRow(std::max(1, s.tableDepth));
    }
}

void TReader::OnSymbol(char c)
{
    switch (c) {
    case '\\':
    case '{':
    case '}':
        OnBytes(std::string_view(&c, 1));
        break;
    case '~':
        OnText(u"\u00A0");
        break;
    case '_':
        OnText(u"\u2011");
        break;
    case '\n':
    case '\r':
        if (State().dest == TDest::Body)
            EndParagraph();
        break;
    case '\t':
        OnText(u"\t");
        break;
    default:
        break;  // "\-" optional hyphen, "\:" index sub-entry, "\|" formula…
    }
}

int TReader::CurrentCodepage() const
{
    int font = stack_.back().chr.font;
    if (font < 0)
        font = FontIndex(defaultFont_);
    if (font >= 0 && static_cast<size_t>(font) < doc_.fonts.size() && doc_.fonts[static_cast<size_t>(font)].codepage > 0)
        return doc_.fonts[static_cast<size_t>(font)].codepage;
    return doc_.codepage;
}

void TReader::OnBytes(std::string_view bytes)
{
    TGroupState& s = State();
    if (s.dest == TDest::Skip)
        return;
    if (s.dest == TDest::Picture) {
        if (!pictureSupported_ || picture_.data.size() > (std::size_t(1) << 30))
            return;
        for (char c : bytes) {
            int v;
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (c >= 'a' && c <= 'f')
                v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            else
                continue;
            if (pictureHalfByte_ < 0) {
                pictureHalfByte_ = v;
            } else {
                picture_.data.push_back(static_cast<uint8_t>(pictureHalfByte_ * 16 + v));
                pictureHalfByte_ = -1;
            }
        }
        return;
    }
    if (s.dest == TDest::ColorTable) {
        for (char c : bytes)
            if (c == ';') {
                doc_.colors.push_back(color_);
                color_ = {};
            }
        return;
    }
    pendingBytes_.append(bytes);
}

void TReader::FlushBytes()
{
    if (pendingBytes_.empty())
        return;
    const int codepage = State().dest == TDest::FontTable && fontOpen_ && font_.codepage > 0 ? font_.codepage
                                                                                              : CurrentCodepage();
    std::u16string text;
    const char16_t* table = IsDbcs(codepage) ? nullptr : CodepageTable(codepage);
    if (table) {
        text.resize(pendingBytes_.size());
        for (size_t i = 0; i < pendingBytes_.size(); ++i)
            text[i] = table[static_cast<uint8_t>(pendingBytes_[i])];
    } else {
        text = CodepageToUnicode(pendingBytes_, codepage);
    }
    pendingBytes_.clear();
    OnText(text);
}

void TReader::OnText(std::u16string_view text)
{
    if (!pendingBytes_.empty()) {
        // Keep the order: bytes read before this text come first.
        FlushBytes();
    }
    TGroupState& s = State();
    switch (s.dest) {
    case TDest::Body:
        AppendRun(text);
        break;
    case TDest::FieldInst:
        if (s.field >= 0 && fields_[static_cast<size_t>(s.field)].instruction.size() < 4096)
            fields_[static_cast<size_t>(s.field)].instruction.append(text);
        break;
    case TDest::FontTable:
        for (char16_t c : text) {
            if (c == u';') {
                if (fontOpen_) {
                    fontByNumber_[font_.number] = static_cast<int>(doc_.fonts.size());
                    doc_.fonts.push_back(font_);
                    fontOpen_ = false;
                }
            } else if (fontOpen_ && font_.name.size() < 256) {
                font_.name += c;
            }
        }
        break;
    case TDest::Skip:
    case TDest::ColorTable:
    case TDest::Picture:
        break;
    }
}

void TReader::AppendRun(std::u16string_view text)
{
    const TGroupState& s = State();
    const std::u16string_view link = s.link >= 0 ? std::u16string_view(links_[static_cast<size_t>(s.link)]) : u"";
    if (!para_.runs.empty()) {
        TRtfRun& last = para_.runs.back();
        if (last.picture < 0 && last.format == s.chr && last.link == link) {
            last.text.append(text);
            return;
        }
    }
    TRtfRun run;
    run.text.assign(text);
    run.format = s.chr;
    run.link.assign(link);
    para_.runs.push_back(std::move(run));
}

int TReader::ParagraphDepth() const
{
    const TGroupState& s = stack_.back();
    return s.inTable ? std::max(1, s.tableDepth) : 0;
}

std::vector<TRtfBlock>& TReader::Container(int depth)
{
    return depth == 0 ? doc_.blocks : tables_[static_cast<size_t>(depth - 1)].cell.blocks;
}

void TReader::AdjustTables(int depth)
{
    depth = Clamp(depth, 0, kRtfMaxTableDepth);
    while (static_cast<int>(tables_.size()) > depth) {
        TOpenTable open = std::move(tables_.back());
        tables_.pop_back();
        if (!open.cell.blocks.empty())
            open.row.cells.push_back(std::move(open.cell));
        if (!open.row.cells.empty())
            open.table->rows.push_back(std::move(open.row));
        if (open.table->rows.empty())
            continue;
        TRtfBlock block;
        block.table = std::move(open.table);
        Container(static_cast<int>(tables_.size())).push_back(std::move(block));
    }
    while (static_cast<int>(tables_.size()) < depth)
        tables_.emplace_back();
}

void TReader::EndParagraph()
{
    const int depth = ParagraphDepth();
    AdjustTables(depth);
    para_.format = State().para;
    TRtfBlock block;
    block.paragraph = std::move(para_);
    para_ = {};
    Container(static_cast<int>(tables_.size())).push_back(std::move(block));
}

void TReader::EndCell(int depth)
{
    AdjustTables(depth);
    TOpenTable& open = tables_.back();
    if (!para_.runs.empty() || open.cell.blocks.empty()) {
        para_.format = State().para;
        TRtfBlock block;
        block.paragraph = std::move(para_);
        para_ = {};
        open.cell.blocks.push_back(std::move(block));
    }
    if (open.row.cells.size() < 4096)
        open.row.cells.push_back(std::move(open.cell));
    open.cell = {};
}

void TReader::EndRow(int depth)
{
    AdjustTables(depth);
    TOpenTable& open = tables_.back();
    if (!para_.runs.empty())
        EndCell(depth);
    const auto& edges = rowEdges_[static_cast<size_t>(Clamp(depth, 1, kRtfMaxTableDepth))];
    for (size_t i = 0; i < open.row.cells.size() && i < edges.size(); ++i)
        open.row.cells[i].rightEdge = edges[i];
    if (!open.row.cells.empty())
        open.table->rows.push_back(std::move(open.row));
    open.row = {};
    open.cell = {};
}

void TReader::FinishPicture(const TGroupState& pictureState)
{
    if (!pictureSupported_ || picture_.data.empty())
        return;
    // Without a goal size, \picw and \pich (hundredths of a millimetre) give it.
    const int w = picGoalW_ > 0 ? picGoalW_ : picW_ * 1440 / 2540;
    const int h = picGoalH_ > 0 ? picGoalH_ : picH_ * 1440 / 2540;
    picture_.widthTwips = static_cast<int>(static_cast<int64_t>(w) * picScaleX_ / 100);
    picture_.heightTwips = static_cast<int>(static_cast<int64_t>(h) * picScaleY_ / 100);
    doc_.pictures.push_back(std::move(picture_));
    picture_ = {};
    if (State().dest != TDest::Body)
        return;
    TRtfRun run;
    run.format = pictureState.chr;
    run.picture = static_cast<int>(doc_.pictures.size()) - 1;
    if (State().link >= 0)
        run.link = links_[static_cast<size_t>(State().link)];
    para_.runs.push_back(std::move(run));
}

void AppendPlain(const std::vector<TRtfBlock>& blocks, std::u16string& out)
{
    for (const TRtfBlock& block : blocks) {
        if (block.table) {
            for (const TRtfRow& row : block.table->rows) {
                for (const TRtfCell& cell : row.cells) {
                    std::u16string inner;
                    AppendPlain(cell.blocks, inner);
                    while (!inner.empty() && inner.back() == u'\n')
                        inner.pop_back();
                    out += inner;
                    out += u'\t';
                }
                out += u'\n';
            }
            continue;
        }
        for (const TRtfRun& run : block.paragraph.runs)
            out += run.text;
        out += u'\n';
    }
}

}  // namespace

int CodepageOfCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 78: return 10001;
    case 79: return 10003;
    case 80: return 10008;
    case 81: return 10002;
    case 83: return 10005;
    case 84: return 10004;
    case 85: return 10006;
    case 86: return 10081;
    case 87: return 10021;
    case 88: return 10029;
    case 89: return 10007;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

TRtfDocument ReadRtf(std::string_view bytes)
{
    TReader reader(bytes);
    return reader.Run();
}

std::u16string TRtfDocument::PlainText() const
{
    std::u16string out;
    AppendPlain(blocks, out);
    return out;
}
