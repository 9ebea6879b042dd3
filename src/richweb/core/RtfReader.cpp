// The destination state machine over the tokenizer. Every group saves the
// character and paragraph formatting, the destination the text goes to and
// the \uc count; closing the group restores them. Text goes to the body
// (through the current paragraph), to the font or colour table, to a
// picture's data or to a field's instruction.
#include "richweb/core/RtfReader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "richweb/core/RtfTokenizer.h"
#include "text/core/VuxCodepages.h"

namespace {

// Where a group's text and control words go. Skip drops everything in the group, including nested
// groups, because they copy it from their parent on PushGroup.
enum class TDest : uint8_t { Body, Skip, FontTable, ColorTable, Picture, FieldInst };

// The per-group state. PushGroup pushes a copy of the parent's entry and PopGroup discards it, so
// a change made inside "{...}" ends at its "}" without any undo step.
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

// A field seen in the text: the instruction its \fldinst group collects and, once \fldrslt is met,
// the index in links_ of its hyperlink target, or -1 when it has none.
struct TField {
    std::u16string instruction;
    int link = -1;
};

// One open table per nesting level, with the row and cell still being filled. AdjustTables moves
// the cell into the row and the row into the table when the level closes.
struct TOpenTable {
    std::unique_ptr<TRtfTable> table = std::make_unique<TRtfTable>();
    TRtfRow row;
    TRtfCell cell;
};

// The code pages listed here are decoded as a whole through CodepageToUnicode instead of a byte
// table, since one character can take two bytes.
bool IsDbcs(int codepage)
{
    return codepage == 932 || codepage == 936 || codepage == 949 || codepage == 950 || codepage == 1361;
}

// Expects low <= high: Clamp(300, 0, 255) gives 255, and Clamp(-5, 0, 255) gives 0.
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
        // A quoted argument runs to the next quote and may hold blanks; an unclosed quote runs to
        // the end. A bare argument ends at a blank or tab.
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
    // Uppercases ASCII letters so "hyperlink" is accepted too.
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
            // Switches other than \l, \o and \t consume only themselves.
            std::u16string sw = readArgument();
            if (sw == u"\\l") {
                bookmark = readArgument();
            } else if (sw == u"\\o" || sw == u"\\t") {
                (void)readArgument();  // tooltip, target frame
            }
            continue;
        }
        std::u16string arg = readArgument();
        // Only the first plain argument is the target; later ones are read and dropped.
        if (target.empty())
            target = arg;
    }
    // A bookmark is added after "#", either to the target or on its own.
    if (!bookmark.empty())
        target += u"#" + bookmark;
    return target;
}

// One value for each control word the reader acts on. Every other word maps to Unknown;
// OnControlWord still tests the raw word for the "ul" family.
enum class TWord : uint8_t {
    Unknown,
    k_annotation,
    k_ansi,
    k_ansicpg,
    k_atnauthor,
    k_atnid,
    k_b,
    k_bkmkend,
    k_bkmkstart,
    k_blue,
    k_bullet,
    k_cb,
    k_cell,
    k_cellx,
    k_cf,
    k_chcbpat,
    k_colorschememapping,
    k_colortbl,
    k_cpg,
    k_datastore,
    k_deff,
    k_emdash,
    k_emspace,
    k_endash,
    k_enspace,
    k_f,
    k_fcharset,
    k_fi,
    k_field,
    k_filetbl,
    k_fldinst,
    k_fldrslt,
    k_fldtype,
    k_fonttbl,
    k_footer,
    k_footerf,
    k_footerl,
    k_footerr,
    k_footnote,
    k_fs,
    k_generator,
    k_green,
    k_header,
    k_headerf,
    k_headerl,
    k_headerr,
    k_highlight,
    k_i,
    k_ilvl,
    k_info,
    k_intbl,
    k_itap,
    k_jpegblip,
    k_latentstyles,
    k_ldblquote,
    k_li,
    k_line,
    k_listoverridetable,
    k_listtable,
    k_listtext,
    k_lquote,
    k_ls,
    k_mac,
    k_mmathPr,
    k_nestcell,
    k_nestrow,
    k_nesttableprops,
    k_nonesttables,
    k_nonshppict,
    k_nosupersub,
    k_objclass,
    k_objdata,
    k_object,
    k_page,
    k_par,
    k_pard,
    k_pc,
    k_pca,
    k_pgdsctbl,
    k_pich,
    k_pichgoal,
    k_picscalex,
    k_picscaley,
    k_pict,
    k_picw,
    k_picwgoal,
    k_plain,
    k_pn,
    k_pngblip,
    k_pnseclvl,
    k_pntext,
    k_private,
    k_qc,
    k_qj,
    k_ql,
    k_qmspace,
    k_qr,
    k_rdblquote,
    k_red,
    k_result,
    k_revtbl,
    k_ri,
    k_row,
    k_rquote,
    k_rsidtbl,
    k_rxe,
    k_sa,
    k_sb,
    k_sect,
    k_shppict,
    k_strike,
    k_striked,
    k_stylesheet,
    k_sub,
    k_super,
    k_tab,
    k_tc,
    k_template,
    k_themedata,
    k_trowd,
    k_txe,
    k_u,
    k_uc,
    k_ud,
    k_ulnone,
    k_upr,
    k_userprops,
    k_v,
    k_xe,
    k_xmlnstbl,
};

// The control words the reader acts on, found by one hash lookup.
TWord WordOf(std::string_view w)
{
    // Built once, on the first call. The keys view string literals, so they stay valid for the
    // program's life.
    static const std::unordered_map<std::string_view, TWord> words = {
        {"annotation", TWord::k_annotation},
        {"ansi", TWord::k_ansi},
        {"ansicpg", TWord::k_ansicpg},
        {"atnauthor", TWord::k_atnauthor},
        {"atnid", TWord::k_atnid},
        {"b", TWord::k_b},
        {"bkmkend", TWord::k_bkmkend},
        {"bkmkstart", TWord::k_bkmkstart},
        {"blue", TWord::k_blue},
        {"bullet", TWord::k_bullet},
        {"cb", TWord::k_cb},
        {"cell", TWord::k_cell},
        {"cellx", TWord::k_cellx},
        {"cf", TWord::k_cf},
        {"chcbpat", TWord::k_chcbpat},
        {"colorschememapping", TWord::k_colorschememapping},
        {"colortbl", TWord::k_colortbl},
        {"cpg", TWord::k_cpg},
        {"datastore", TWord::k_datastore},
        {"deff", TWord::k_deff},
        {"emdash", TWord::k_emdash},
        {"emspace", TWord::k_emspace},
        {"endash", TWord::k_endash},
        {"enspace", TWord::k_enspace},
        {"f", TWord::k_f},
        {"fcharset", TWord::k_fcharset},
        {"fi", TWord::k_fi},
        {"field", TWord::k_field},
        {"filetbl", TWord::k_filetbl},
        {"fldinst", TWord::k_fldinst},
        {"fldrslt", TWord::k_fldrslt},
        {"fldtype", TWord::k_fldtype},
        {"fonttbl", TWord::k_fonttbl},
        {"footer", TWord::k_footer},
        {"footerf", TWord::k_footerf},
        {"footerl", TWord::k_footerl},
        {"footerr", TWord::k_footerr},
        {"footnote", TWord::k_footnote},
        {"fs", TWord::k_fs},
        {"generator", TWord::k_generator},
        {"green", TWord::k_green},
        {"header", TWord::k_header},
        {"headerf", TWord::k_headerf},
        {"headerl", TWord::k_headerl},
        {"headerr", TWord::k_headerr},
        {"highlight", TWord::k_highlight},
        {"i", TWord::k_i},
        {"ilvl", TWord::k_ilvl},
        {"info", TWord::k_info},
        {"intbl", TWord::k_intbl},
        {"itap", TWord::k_itap},
        {"jpegblip", TWord::k_jpegblip},
        {"latentstyles", TWord::k_latentstyles},
        {"ldblquote", TWord::k_ldblquote},
        {"li", TWord::k_li},
        {"line", TWord::k_line},
        {"listoverridetable", TWord::k_listoverridetable},
        {"listtable", TWord::k_listtable},
        {"listtext", TWord::k_listtext},
        {"lquote", TWord::k_lquote},
        {"ls", TWord::k_ls},
        {"mac", TWord::k_mac},
        {"mmathPr", TWord::k_mmathPr},
        {"nestcell", TWord::k_nestcell},
        {"nestrow", TWord::k_nestrow},
        {"nesttableprops", TWord::k_nesttableprops},
        {"nonesttables", TWord::k_nonesttables},
        {"nonshppict", TWord::k_nonshppict},
        {"nosupersub", TWord::k_nosupersub},
        {"objclass", TWord::k_objclass},
        {"objdata", TWord::k_objdata},
        {"object", TWord::k_object},
        {"page", TWord::k_page},
        {"par", TWord::k_par},
        {"pard", TWord::k_pard},
        {"pc", TWord::k_pc},
        {"pca", TWord::k_pca},
        {"pgdsctbl", TWord::k_pgdsctbl},
        {"pich", TWord::k_pich},
        {"pichgoal", TWord::k_pichgoal},
        {"picscalex", TWord::k_picscalex},
        {"picscaley", TWord::k_picscaley},
        {"pict", TWord::k_pict},
        {"picw", TWord::k_picw},
        {"picwgoal", TWord::k_picwgoal},
        {"plain", TWord::k_plain},
        {"pn", TWord::k_pn},
        {"pngblip", TWord::k_pngblip},
        {"pnseclvl", TWord::k_pnseclvl},
        {"pntext", TWord::k_pntext},
        {"private", TWord::k_private},
        {"qc", TWord::k_qc},
        {"qj", TWord::k_qj},
        {"ql", TWord::k_ql},
        {"qmspace", TWord::k_qmspace},
        {"qr", TWord::k_qr},
        {"rdblquote", TWord::k_rdblquote},
        {"red", TWord::k_red},
        {"result", TWord::k_result},
        {"revtbl", TWord::k_revtbl},
        {"ri", TWord::k_ri},
        {"row", TWord::k_row},
        {"rquote", TWord::k_rquote},
        {"rsidtbl", TWord::k_rsidtbl},
        {"rxe", TWord::k_rxe},
        {"sa", TWord::k_sa},
        {"sb", TWord::k_sb},
        {"sect", TWord::k_sect},
        {"shppict", TWord::k_shppict},
        {"strike", TWord::k_strike},
        {"striked", TWord::k_striked},
        {"stylesheet", TWord::k_stylesheet},
        {"sub", TWord::k_sub},
        {"super", TWord::k_super},
        {"tab", TWord::k_tab},
        {"tc", TWord::k_tc},
        {"template", TWord::k_template},
        {"themedata", TWord::k_themedata},
        {"trowd", TWord::k_trowd},
        {"txe", TWord::k_txe},
        {"u", TWord::k_u},
        {"uc", TWord::k_uc},
        {"ud", TWord::k_ud},
        {"ulnone", TWord::k_ulnone},
        {"upr", TWord::k_upr},
        {"userprops", TWord::k_userprops},
        {"v", TWord::k_v},
        {"xe", TWord::k_xe},
        {"xmlnstbl", TWord::k_xmlnstbl},
    };
    const auto it = words.find(w);
    return it == words.end() ? TWord::Unknown : it->second;
}

// Destinations whose text is never shown: document information, style
// and list tables, headers, footers, notes, index entries, alternatives
// meant for other readers.
bool IsSkippedDestination(TWord id)
{
    // A true result makes OnDestination set the group to Skip, so the text of these groups and of
    // all groups nested in them is dropped.
    switch (id) {
    case TWord::k_info:
    case TWord::k_stylesheet:
    case TWord::k_header:
    case TWord::k_headerl:
    case TWord::k_headerr:
    case TWord::k_headerf:
    case TWord::k_footer:
    case TWord::k_footerl:
    case TWord::k_footerr:
    case TWord::k_footerf:
    case TWord::k_footnote:
    case TWord::k_annotation:
    case TWord::k_atnid:
    case TWord::k_atnauthor:
    case TWord::k_xe:
    case TWord::k_tc:
    case TWord::k_txe:
    case TWord::k_rxe:
    case TWord::k_listtable:
    case TWord::k_listoverridetable:
    case TWord::k_revtbl:
    case TWord::k_rsidtbl:
    case TWord::k_pgdsctbl:
    case TWord::k_filetbl:
    case TWord::k_themedata:
    case TWord::k_colorschememapping:
    case TWord::k_latentstyles:
    case TWord::k_datastore:
    case TWord::k_xmlnstbl:
    case TWord::k_generator:
    case TWord::k_nonshppict:
    case TWord::k_bkmkstart:
    case TWord::k_bkmkend:
    case TWord::k_objdata:
    case TWord::k_objclass:
    case TWord::k_fldtype:
    case TWord::k_ud:
    case TWord::k_template:
    case TWord::k_private:
    case TWord::k_pnseclvl:
    case TWord::k_pn:
    case TWord::k_mmathPr:
    case TWord::k_userprops:
    case TWord::k_nonesttables:
        return true;
    default:
        return false;
    }
}

// Drives the tokens into the document. ReadSome dispatches each token. Control words change the
// top group state, or through OnDestination the group's destination. Text bytes collect in
// pendingBytes_ until FlushBytes decodes them and OnText routes them. Body text becomes runs of
// para_, which EndParagraph, EndCell and EndRow place in doc_.blocks or in the cell of an open
// table.
class TReader {
public:
    explicit TReader(std::string_view bytes) : tokens_(bytes)
    {
        // The bottom entry stands for the state outside every group. ReadSome never pops it and
        // replaces it only when finishing.
        stack_.reserve(64);
        stack_.emplace_back();
    }

    // Reads on until the document holds `minBlocks` top-level blocks or the
    // input is used up; true once it is (the document is then complete).
    bool ReadSome(size_t minBlocks);
    bool Finished() const { return finished_; }
    const TRtfDocument& Document() const { return doc_; }
    TRtfDocument& Document() { return doc_; }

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
    bool finished_ = false;
    std::vector<TGroupState> stack_;
    int skippedDepth_ = 0;      // groups opened beyond the depth bound
    bool starPending_ = false;  // "\*" just read at a group's start
    bool groupStart_ = false;   // no token yet in the newest group
    int ucSkip_ = 0;            // characters still to skip after \uN
    // Raw bytes of text and \'xx escapes not yet decoded. Collecting them lets a two-byte
    // character split over two escapes decode as one.
    std::string pendingBytes_;
    std::u16string decoded_;          // FlushBytes' buffer, kept to save allocations
    int tableCodepage_ = -1;          // the code page table_ belongs to
    const char16_t* table_ = nullptr; // its byte table; nullptr for multi-byte ones
    int defaultFont_ = -1;

    // The paragraph being built. Its format is read from the group state only when it ends, so the
    // paragraph properties in force at \par apply to all of its text.
    TRtfParagraph para_;
    // tables_[d - 1] is the open table at nesting depth d. The vector's size is the depth of the
    // current container.
    std::vector<TOpenTable> tables_;
    // Cell right edges from \cellx, one entry per table depth. Entry 0 is never used, and
    // top-level rows use entry 1.
    std::vector<std::vector<int>> rowEdges_ = std::vector<std::vector<int>>(kRtfMaxTableDepth + 1);

    // Hyperlink targets. Group states and fields refer to them by index, and runs copy the text.
    std::vector<std::u16string> links_;
    std::vector<TField> fields_;
    // Maps a file's \fN number to its index in doc_.fonts. A later entry with the same number
    // replaces the mapping.
    std::unordered_map<int, int> fontByNumber_;
    // Font table entry being read.
    TRtfFont font_;
    // Set by \f inside the font table until the entry is stored by ";", by the next \f or by
    // leaving the table.
    bool fontOpen_ = false;
    // Colour table entry being read.
    TRtfColor color_;
    // Picture being read.
    TRtfPicture picture_;
    bool pictureSupported_ = false;
    // The first hex digit of a picture byte still waiting for its second, or -1.
    int pictureHalfByte_ = -1;
    // Goal sizes, plain sizes and scales in percent from the picture group; FinishPicture combines
    // them.
    int picGoalW_ = 0, picGoalH_ = 0, picW_ = 0, picH_ = 0, picScaleX_ = 100, picScaleY_ = 100;
};

bool TReader::ReadSome(size_t minBlocks)
{
    if (finished_)
        return true;
    // Only top-level blocks count. A table reaches doc_.blocks only when a later paragraph or the
    // end closes it, so text inside a table adds nothing to the count until then.
    while (doc_.blocks.size() < minBlocks) {
        const TRtfToken t = tokens_.Next();
        if (t.kind == TRtfTokenKind::End) {
            // Reaching the end with a group still open, or inside groups dropped for depth, marks
            // the document damaged. What was read is still finished below.
            if (stack_.size() > 1 || skippedDepth_ > 0)
                doc_.damaged = true;
            goto done;
        }
        // Groups beyond the depth bound are only counted, so everything in them is dropped up to
        // the matching "}".
        if (skippedDepth_ > 0) {
            if (t.kind == TRtfTokenKind::GroupOpen)
                ++skippedDepth_;
            else if (t.kind == TRtfTokenKind::GroupClose)
                --skippedDepth_;
            continue;
        }
        // Pending bytes are decoded before any other token changes the state. In "caf\'e9\b x" the
        // é is placed with the formatting it was read under, before \b turns bold on.
        if (t.kind != TRtfTokenKind::HexByte && t.kind != TRtfTokenKind::Text)
            FlushBytes();
        // Only the first token after "{" may name a destination, and every token clears the flag.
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
            // Getting back to the root entry means the document's outermost group has closed. The
            // rest of the input is not read, and the root state is reset before finishing.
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
            // A word is tried as a destination only when it comes first in its group or right
            // after "\*". An unknown starred destination skips its whole group. An unknown
            // unstarred one is handled as an ordinary word, so "{\b bold}" just sets bold.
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
            // "\*" counts only at a group's start. Setting groupStart_ again lets the word after
            // it be tried as the destination.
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
            // Binary data is kept only inside a picture of a supported format and is dropped
            // anywhere else.
            if (State().dest == TDest::Picture && pictureSupported_)
                picture_.data.insert(picture_.data.end(), t.data.begin(), t.data.end());
            break;
        case TRtfTokenKind::Text: {
            std::string_view text = t.data;
            if (ucSkip_ > 0) {
                // Text consumes the skip byte by byte: with two characters still to skip, "xyz"
                // keeps only "z".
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
    return false;
done:
    // Set first, so later calls return at once. The end flushes the last bytes, keeps a last
    // paragraph only when it has runs, and closes every open table into its container.
    finished_ = true;
    FlushBytes();
    if (!para_.runs.empty())
        EndParagraph();
    AdjustTables(0);
    return true;
}

void TReader::PushGroup()
{
    // Past the depth bound the new group is not pushed. skippedDepth_ = 1 counts it, and ReadSome
    // drops tokens until its matching close, so the stack never grows beyond the bound.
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
    // Copied before the pop because FinishPicture needs the character format of the picture's own
    // group.
    const TGroupState closing = stack_.back();
    stack_.pop_back();
    ucSkip_ = 0;
    starPending_ = false;
    // A picture ends only when leaving the outermost \pict group. Groups nested inside it share
    // its destination and do not end it.
    if (closing.dest == TDest::Picture && State().dest != TDest::Picture)
        FinishPicture(closing);
    // Leaving the whole font table stores an entry still open. Closing an entry's own subgroup,
    // whose parent is still the table, does not store it.
    if (closing.dest == TDest::FontTable && fontOpen_ && State().dest != TDest::FontTable) {
        // An entry without its ";" still counts.
        fontByNumber_[font_.number] = static_cast<int>(doc_.fonts.size());
        doc_.fonts.push_back(font_);
        fontOpen_ = false;
    }
}

bool TReader::OnDestination(std::string_view w)
{
    const TWord id = WordOf(w);
    TGroupState& s = State();
    // True means the word is used up as a destination. Inside a skipped group every word is taken,
    // so nothing there reaches OnControlWord.
    if (s.dest == TDest::Skip)
        return true;
    if (IsSkippedDestination(id)) {
        s.dest = TDest::Skip;
        return true;
    }
    if (id == TWord::k_fonttbl) {
        s.dest = TDest::FontTable;
        fontOpen_ = false;
        return true;
    }
    if (id == TWord::k_colortbl) {
        s.dest = TDest::ColorTable;
        color_ = {};
        return true;
    }
    if (id == TWord::k_pict) {
        s.dest = TDest::Picture;
        picture_ = {};
        pictureSupported_ = false;
        pictureHalfByte_ = -1;
        picGoalW_ = picGoalH_ = picW_ = picH_ = 0;
        picScaleX_ = picScaleY_ = 100;
        return true;
    }
    // \field keeps the group's destination and only records a new field. The nested \fldinst and
    // \fldrslt groups inherit it through the copied state.
    if (id == TWord::k_field) {
        fields_.emplace_back();
        s.field = static_cast<int>(fields_.size()) - 1;
        return true;
    }
    if (id == TWord::k_fldinst) {
        // An instruction outside any field has nothing to feed and is skipped.
        s.dest = s.field >= 0 ? TDest::FieldInst : TDest::Skip;
        return true;
    }
    if (id == TWord::k_fldrslt) {
        if (s.field >= 0) {
            TField& f = fields_[static_cast<size_t>(s.field)];
            // The target is parsed at the first \fldrslt of the field. A field whose instruction
            // is not a HYPERLINK gets no link, and its result shows with whatever link the group
            // already had.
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
    // Marks the group so that \trowd and \cellx in it describe the nested table's row.
    if (id == TWord::k_nesttableprops) {
        s.rowDefNested = true;
        return true;
    }
    // Destinations whose text is shown: the numbering text of list
    // paragraphs, the picture inside a shape, an object's result.
    return id == TWord::k_shppict || id == TWord::k_listtext || id == TWord::k_pntext || id == TWord::k_result || id == TWord::k_object || id == TWord::k_upr;
}

// Returns -1 for a number the font table has not defined, including when it is asked before the
// table is read.
int TReader::FontIndex(int number) const
{
    const auto it = fontByNumber_.find(number);
    return it == fontByNumber_.end() ? -1 : it->second;
}

void TReader::OnControlWord(const TRtfToken& t)
{
    TGroupState& s = State();
    const std::string_view w = t.word;
    const TWord id = WordOf(w);
    const int p = t.param;
    // "\b" and "\b1" turn a toggle on, and "\b0" turns it off.
    const bool on = !t.hasParam || p != 0;

    // The font table, colour table and picture destinations take only their own words. Everything
    // else is handled for Body and FieldInst alike, except that paragraph, cell and row ends need
    // Body.
    switch (s.dest) {
    case TDest::Skip:
        return;
    case TDest::FontTable:
        if (id == TWord::k_f) {
            // A new \f stores the entry still open, so an entry missing its ";" is kept.
            if (fontOpen_) {
                fontByNumber_[font_.number] = static_cast<int>(doc_.fonts.size());
                doc_.fonts.push_back(font_);
            }
            font_ = {};
            font_.number = p;
            fontOpen_ = true;
        } else if (id == TWord::k_fcharset) {
            // \cpg overwrites the code page while \fcharset only fills an unset one, so \cpg wins
            // in either order. A charset that CodepageOfCharset does not know leaves 0, which
            // means the document's code page.
            if (font_.codepage == 0)
                font_.codepage = CodepageOfCharset(p);
        } else if (id == TWord::k_cpg) {
            font_.codepage = p;
        }
        return;
    case TDest::ColorTable:
        if (id == TWord::k_red)
            color_.red = static_cast<uint8_t>(Clamp(p, 0, 255));
        else if (id == TWord::k_green)
            color_.green = static_cast<uint8_t>(Clamp(p, 0, 255));
        else if (id == TWord::k_blue)
            color_.blue = static_cast<uint8_t>(Clamp(p, 0, 255));
        return;
    case TDest::Picture:
        // Only PNG and JPEG blips make the picture supported. For any other format its data is
        // ignored and FinishPicture stores nothing.
        if (id == TWord::k_pngblip) {
            pictureSupported_ = true;
            picture_.kind = TRtfPictureKind::Png;
        } else if (id == TWord::k_jpegblip) {
            pictureSupported_ = true;
            picture_.kind = TRtfPictureKind::Jpeg;
        } else if (id == TWord::k_picwgoal) {
            picGoalW_ = Clamp(p, 0, 31680 * 4);
        } else if (id == TWord::k_pichgoal) {
            picGoalH_ = Clamp(p, 0, 31680 * 4);
        } else if (id == TWord::k_picw) {
            picW_ = Clamp(p, 0, 100000);
        } else if (id == TWord::k_pich) {
            picH_ = Clamp(p, 0, 100000);
        } else if (id == TWord::k_picscalex) {
            // Scales stay at 1 percent or more, so \picscalex0 cannot shrink a picture to nothing.
            picScaleX_ = Clamp(p, 1, 1000);
        } else if (id == TWord::k_picscaley) {
            picScaleY_ = Clamp(p, 1, 1000);
        }
        return;
    case TDest::Body:
    case TDest::FieldInst:
        break;
    }

    // Document settings.
    if (id == TWord::k_ansi) {
        doc_.codepage = 1252;
    } else if (id == TWord::k_mac) {
        doc_.codepage = 10000;
    } else if (id == TWord::k_pc) {
        doc_.codepage = 437;
    } else if (id == TWord::k_pca) {
        doc_.codepage = 850;
    } else if (id == TWord::k_ansicpg) {
        // \ansicpg with zero or a negative value keeps the code page already set.
        if (p > 0)
            doc_.codepage = p;
    } else if (id == TWord::k_deff) {
        defaultFont_ = p;
        // The number is kept for \plain and CurrentCodepage, which look it up again later. Looked
        // up now, it gives -1 when \deff comes before the font table.
        s.chr.font = FontIndex(p);
    }
    // Unicode.
    else if (id == TWord::k_uc) {
        s.uc = Clamp(p, 0, 16);
    } else if (id == TWord::k_u) {
        // Negative values stand for the units above 32767; anything outside
        // a 16-bit unit is damage and shows as the replacement character.
        const char16_t unit = p < -32768 || p > 65535 ? u'\uFFFD' : static_cast<char16_t>(static_cast<uint16_t>(p));
        OnText(std::u16string_view(&unit, 1));
        ucSkip_ = s.uc;
    }
    // Special characters.
    else if (id == TWord::k_par || id == TWord::k_sect || id == TWord::k_page) {
        // In a field instruction these words end nothing.
        if (s.dest == TDest::Body)
            EndParagraph();
    } else if (id == TWord::k_line) {
        OnText(u"\n");
    } else if (id == TWord::k_tab) {
        OnText(u"\t");
    } else if (id == TWord::k_emdash) {
        OnText(u"\u2014");
    } else if (id == TWord::k_endash) {
        OnText(u"\u2013");
    } else if (id == TWord::k_bullet) {
        OnText(u"\u2022");
    } else if (id == TWord::k_lquote) {
        OnText(u"\u2018");
    } else if (id == TWord::k_rquote) {
        OnText(u"\u2019");
    } else if (id == TWord::k_ldblquote) {
        OnText(u"\u201C");
    } else if (id == TWord::k_rdblquote) {
        OnText(u"\u201D");
    } else if (id == TWord::k_emspace || id == TWord::k_enspace || id == TWord::k_qmspace) {
        OnText(u" ");
    }
    // Character formatting.
    else if (id == TWord::k_plain) {
        s.chr = TRtfCharFormat{};
        // \plain returns to the default font rather than to no font.
        s.chr.font = FontIndex(defaultFont_);
    } else if (id == TWord::k_f) {
        s.chr.font = FontIndex(p);
    } else if (id == TWord::k_fs) {
        // "\fs" alone means 24 half points, and the size stays within 2..3276.
        s.chr.halfPoints = Clamp(t.hasParam ? p : 24, 2, 3276);
    } else if (id == TWord::k_b) {
        s.chr.bold = on;
    } else if (id == TWord::k_i) {
        s.chr.italic = on;
    } else if (id == TWord::k_ulnone) {
        s.chr.underline = false;
    } else if (w.size() >= 2 && w.substr(0, 2) == "ul" && w != "ulc") {
        s.chr.underline = on;
    } else if (id == TWord::k_strike || id == TWord::k_striked) {
        s.chr.strike = on;
    } else if (id == TWord::k_super) {
        s.chr.vertical = on ? TRtfVertical::Super : TRtfVertical::Normal;
    } else if (id == TWord::k_sub) {
        s.chr.vertical = on ? TRtfVertical::Sub : TRtfVertical::Normal;
    } else if (id == TWord::k_nosupersub) {
        s.chr.vertical = TRtfVertical::Normal;
    } else if (id == TWord::k_cf) {
        // Zero or a negative index gives -1, the automatic colour. Other values are kept as the
        // colour table index.
        s.chr.foreground = p > 0 ? p : -1;
    } else if (id == TWord::k_cb || id == TWord::k_highlight || id == TWord::k_chcbpat) {
        s.chr.background = p > 0 ? p : -1;
    } else if (id == TWord::k_v) {
        // Hidden text is left out; a skip of its own keeps it simple.
        if (on)
            s.dest = TDest::Skip;
    }
    // Paragraph formatting.
    else if (id == TWord::k_pard) {
        // \pard also leaves any table, so a table paragraph must repeat \intbl or \itap after it.
        s.para = TRtfParaFormat{};
        s.inTable = false;
        s.tableDepth = 0;
    } else if (id == TWord::k_ql) {
        s.para.align = TRtfAlign::Left;
    } else if (id == TWord::k_qc) {
        s.para.align = TRtfAlign::Center;
    } else if (id == TWord::k_qr) {
        s.para.align = TRtfAlign::Right;
    } else if (id == TWord::k_qj) {
        s.para.align = TRtfAlign::Justify;
    } else if (id == TWord::k_li) {
        s.para.leftIndent = Clamp(p, -31680, 31680);
    } else if (id == TWord::k_ri) {
        s.para.rightIndent = Clamp(p, -31680, 31680);
    } else if (id == TWord::k_fi) {
        s.para.firstIndent = Clamp(p, -31680, 31680);
    } else if (id == TWord::k_sb) {
        s.para.spaceBefore = Clamp(p, 0, 31680);
    } else if (id == TWord::k_sa) {
        s.para.spaceAfter = Clamp(p, 0, 31680);
    } else if (id == TWord::k_ls) {
        // \ls alone gives level 0. \ilvl sets the level within 0..8 whether or not \ls came first.
        if (s.para.listLevel < 0)
            s.para.listLevel = 0;
    } else if (id == TWord::k_ilvl) {
        s.para.listLevel = Clamp(p, 0, 8);
    }
    // Tables.
    else if (id == TWord::k_intbl) {
        s.inTable = true;
        // \intbl keeps a depth set by an earlier \itap and otherwise means depth 1.
        if (s.tableDepth == 0)
            s.tableDepth = 1;
    } else if (id == TWord::k_itap) {
        s.tableDepth = Clamp(p, 0, kRtfMaxTableDepth);
        s.inTable = s.tableDepth > 0;
    } else if (id == TWord::k_trowd) {
        // Row edges go to depth 1 unless the group is inside \nesttableprops, where the
        // paragraph's table depth picks the entry.
        rowEdges_[static_cast<size_t>(s.rowDefNested ? std::max(1, s.tableDepth) : 1)].clear();
    } else if (id == TWord::k_cellx) {
        auto& edges = rowEdges_[static_cast<size_t>(s.rowDefNested ? std::max(1, s.tableDepth) : 1)];
        // At most 1000 edges per row are kept.
        if (edges.size() < 1000)
            edges.push_back(Clamp(p, 0, 31680 * 4));
    } else if (id == TWord::k_cell) {
        // \cell always closes a top-level cell, and \nestcell one at the paragraph's depth.
        // Outside Body, for example in a field instruction, neither has any effect.
        if (s.dest == TDest::Body)
            EndCell(1);
    } else if (id == TWord::k_nestcell) {
        if (s.dest == TDest::Body)
            EndCell(std::max(1, s.tableDepth));
    } else if (id == TWord::k_row) {
        if (s.dest == TDest::Body)
            EndRow(1);
    } else if (id == TWord::k_nestrow) {
        if (s.dest == TDest::Body)
            EndRow(std::max(1, s.tableDepth));
    }
}

void TReader::OnSymbol(char c)
{
    // Escaped "\\", "{" and "}" go in as bytes so they are decoded with the text around them. A
    // backslash before a line end ends the paragraph, as \par does.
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
    // Uses the group's font, or else the \deff font. It falls back to the document code page when
    // neither is known or the font's code page is 0.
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
        // Unsupported formats collect nothing, and collection stops once the data passes 1 GiB.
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
            // A digit waits in pictureHalfByte_ for its partner. Characters that are not hex
            // digits, such as line breaks, are passed over, so "8 9" still gives 0x89.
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
        // Each ";" stores the colour read so far and starts a new one. In
        // "{\colortbl;\red255...;}" the leading ";" stores an entry with no components set.
        for (char c : bytes)
            if (c == ';') {
                doc_.colors.push_back(color_);
                color_ = {};
            }
        return;
    }
    // Bytes for the body, a field instruction or the font table wait to be decoded together by
    // FlushBytes.
    pendingBytes_.append(bytes);
}

void TReader::FlushBytes()
{
    if (pendingBytes_.empty())
        return;
    // Font names decode with the code page of the entry being read rather than that of the current
    // text.
    const int codepage = State().dest == TDest::FontTable && fontOpen_ && font_.codepage > 0 ? font_.codepage
                                                                                              : CurrentCodepage();
    // The table is cached by code page, so a series of flushes under one code page looks it up
    // once.
    if (codepage != tableCodepage_) {
        tableCodepage_ = codepage;
        table_ = IsDbcs(codepage) ? nullptr : CodepageTable(codepage);
    }
    std::u16string& text = decoded_;
    // With a byte table, each byte maps to one unit. Multi-byte code pages, and any code page
    // without a table, go through CodepageToUnicode on the whole buffer.
    if (table_) {
        text.resize(pendingBytes_.size());
        for (size_t i = 0; i < pendingBytes_.size(); ++i)
            text[i] = table_[static_cast<uint8_t>(pendingBytes_[i])];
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
        // An instruction grows only while it is under 4096 units, and each piece is appended
        // whole.
        if (s.field >= 0 && fields_[static_cast<size_t>(s.field)].instruction.size() < 4096)
            fields_[static_cast<size_t>(s.field)].instruction.append(text);
        break;
    case TDest::FontTable:
        // Characters before the entry's \f are dropped, ";" stores the entry, and the name keeps
        // at most 256 units.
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
        // Text merges into the last run when the format and link match and that run is not a
        // picture. So "a{\b b}c" gives three runs, and "a{}b" gives one.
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
    // A paragraph counts as in a table only while inTable holds, and then its depth is at least 1.
    return s.inTable ? std::max(1, s.tableDepth) : 0;
}

std::vector<TRtfBlock>& TReader::Container(int depth)
{
    // Depth 0 is the document. Depth d is the open cell of tables_[d - 1], which must exist.
    return depth == 0 ? doc_.blocks : tables_[static_cast<size_t>(depth - 1)].cell.blocks;
}

void TReader::AdjustTables(int depth)
{
    // Closing goes from the deepest table outward. Each closed table takes its pending cell and
    // row and becomes a block in the cell one level up, or in the document at level 0; a table
    // without rows is dropped. Opening adds empty levels until the depth is reached.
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
    // Tables are first closed or opened to the paragraph's depth, so a paragraph outside any table
    // closes all open ones. Empty paragraphs are kept too: "\par\par" gives two blocks.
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
    // The paragraph goes into the cell when it has runs or when the cell would otherwise be empty,
    // so every stored cell holds at least one block.
    if (!para_.runs.empty() || open.cell.blocks.empty()) {
        para_.format = State().para;
        TRtfBlock block;
        block.paragraph = std::move(para_);
        para_ = {};
        open.cell.blocks.push_back(std::move(block));
    }
    // Beyond 4096 cells in a row, the cell is dropped.
    if (open.row.cells.size() < 4096)
        open.row.cells.push_back(std::move(open.cell));
    open.cell = {};
}

void TReader::EndRow(int depth)
{
    AdjustTables(depth);
    TOpenTable& open = tables_.back();
    // Text after the last \cell becomes a cell of its own before the row closes.
    if (!para_.runs.empty())
        EndCell(depth);
    const auto& edges = rowEdges_[static_cast<size_t>(Clamp(depth, 1, kRtfMaxTableDepth))];
    // Edges are matched by position: with three cells and two \cellx values, the third cell keeps
    // 0, meaning unknown.
    for (size_t i = 0; i < open.row.cells.size() && i < edges.size(); ++i)
        open.row.cells[i].rightEdge = edges[i];
    // A row without cells is not stored.
    if (!open.row.cells.empty())
        open.table->rows.push_back(std::move(open.row));
    open.row = {};
    open.cell = {};
}

void TReader::FinishPicture(const TGroupState& pictureState)
{
    // An unsupported or empty picture leaves neither a picture nor a run.
    if (!pictureSupported_ || picture_.data.empty())
        return;
    // Without a goal size, \picw and \pich (hundredths of a millimetre) give it.
    const int w = picGoalW_ > 0 ? picGoalW_ : picW_ * 1440 / 2540;
    const int h = picGoalH_ > 0 ? picGoalH_ : picH_ * 1440 / 2540;
    // Scales are in percent: \picwgoal1440 with \picscalex50 gives 720 twips. With no goal,
    // \picw2540 gives 1440 before scaling.
    picture_.widthTwips = static_cast<int>(static_cast<int64_t>(w) * picScaleX_ / 100);
    picture_.heightTwips = static_cast<int>(static_cast<int64_t>(h) * picScaleY_ / 100);
    doc_.pictures.push_back(std::move(picture_));
    picture_ = {};
    // The picture is stored wherever it was read, but a run showing it is added only in the body.
    // That run takes the picture group's own format and the current link.
    if (State().dest != TDest::Body)
        return;
    TRtfRun run;
    run.format = pictureState.chr;
    run.picture = static_cast<int>(doc_.pictures.size()) - 1;
    if (State().link >= 0)
        run.link = links_[static_cast<size_t>(State().link)];
    para_.runs.push_back(std::move(run));
}

// Each cell gives its text with trailing newlines removed, followed by a tab, and a row ends with
// a newline. A row of cells "a" and "b" gives "a\tb\t\n"; nested tables recurse the same way.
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

// Maps an \fcharset value to a code page. Values not listed give 0, which TRtfFont reads as the
// document's code page.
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
    // SIZE_MAX blocks are never reached, so the whole input is read in one call before the
    // document is moved out.
    TReader reader(bytes);
    reader.ReadSome(SIZE_MAX);
    return std::move(reader.Document());
}

struct TRtfReader::TState {
    // bytes is declared before reader, so it is constructed first, and the reader's view refers to
    // this stored copy.
    explicit TState(std::string b) : bytes(std::move(b)), reader(bytes) {}
    std::string bytes;
    TReader reader;
};

TRtfReader::TRtfReader(std::string bytes) : state_(std::make_unique<TState>(std::move(bytes))) {}

TRtfReader::~TRtfReader() = default;

bool TRtfReader::ReadSome(size_t minBlocks)
{
    const bool done = state_->reader.ReadSome(minBlocks);
    if (done)
        state_->bytes = std::string();  // the input is no longer needed
    return done;
}

bool TRtfReader::Finished() const
{
    return state_->reader.Finished();
}

const TRtfDocument& TRtfReader::Document() const
{
    return state_->reader.Document();
}

std::u16string TRtfDocument::PlainText() const
{
    std::u16string out;
    AppendPlain(blocks, out);
    return out;
}
