/*
 * Keeps a map from message identifier to built-in text, plus an optional process-wide variable,
 * seeded with the viewer texts and the shell's texts on first use. Lookups go through a
 * replaceable function whose replacement asks ResStringer() for a translation first and falls back
 * to the original. LoadResString then turns CR LF and CR into LF. RegisterResString adds or
 * replaces entries. RefreshResStrings rewrites every registered variable through LoadResString, so
 * it takes effect only when run after a language has been loaded.
 */
#include "i18n/core/MessageStrings.h"

#include <map>

#include "i18n/core/FuncReplacement.h"
#include "text/core/VuViewerMsg.h"

namespace {

// One identifier's built-in text and, when set, the process-wide variable that RefreshResStrings
// keeps in step with it; nullptr means the text is only ever fetched through LoadResString.
struct TBuiltIn {
    std::u16string Text;
    std::u16string* Variable = nullptr;
};

using TBuiltInTable = std::map<int32_t, TBuiltIn>;

TBuiltInTable MakeBuiltInTable()
{
    // The built-in texts are the variables' initial values, so this table
    // cannot drift from the header that declares them.
    static const TVuViewerMessages defaults;
    // RefreshResStrings writes into the live ViewerMessages variables, while the static `defaults`
    // keeps their first values even after a refresh has overwritten the live ones.
    TVuViewerMessages& m = ViewerMessages;
    TBuiltInTable t;
    auto add = [&](int32_t id, const std::u16string& text, std::u16string* var) { t[id] = {text, var}; };
    add(rsViewerCaption, defaults.Caption, &m.Caption);
    add(rsFileNotFound, defaults.FileNotFound, &m.FileNotFound);
    add(rsCannotOpenFile, defaults.CannotOpenFile, &m.CannotOpenFile);
    add(rsCannotLoadFile, defaults.CannotLoadFile, &m.CannotLoadFile);
    add(rsCannotReadFile, defaults.CannotReadFile, &m.CannotReadFile);
    add(rsCannotReadStream, defaults.CannotReadStream, &m.CannotReadStream);
    add(rsReadErrorAtOffset, defaults.ReadErrorAtOffset, &m.ReadErrorAtOffset);
    add(rsUnknownImageFormat, defaults.UnknownImageFormat, &m.UnknownImageFormat);
    add(rsUnknownMediaFormat, defaults.UnknownMediaFormat, &m.UnknownMediaFormat);
    add(rsCannotInitialize, defaults.CannotInitialize, &m.CannotInitialize);
    add(rsCannotCopyToClipboard, defaults.CannotCopyToClipboard, &m.CannotCopyToClipboard);
    add(rsPluginException, defaults.PluginException, &m.PluginException);
    add(rsPluginsNoParent, defaults.PluginsNoParent, &m.PluginsNoParent);
    // From here on the shell's texts have no variable; callers fetch them with LoadResString each
    // time they need them.
    add(rsErrorCaption, u"Error", nullptr);
    add(rsCantOpenFile, u"Can't open file!", nullptr);
    add(rsTextNotFound, u"Search string not found", nullptr);
    add(rsCannotCopyFile, u"Cannot copy the file to %s: %s", nullptr);
    add(rsCannotStartProgram, u"Cannot start %s", nullptr);
    add(rsCannotLoadPlugin, u"Cannot load plugin %s: %s", nullptr);
    add(rsCannotSavePicture, u"Cannot save the picture to %s: %s", nullptr);
    add(rsCannotConvertFile, u"Cannot convert file: %s", nullptr);
    add(rsConvertingFile, u"Converting %s with LibreOffice...", nullptr);
    add(rsCancelCaption, u"Cancel", nullptr);
    add(rsNoOfficeConverter,
        u"Office documents are shown through LibreOffice, which is not installed. Install the packages "
        u"libreoffice-writer-nogui, libreoffice-calc-nogui and libreoffice-impress-nogui.",
        nullptr);
    add(rsListColumnName, u"Name", nullptr);
    add(rsListColumnSize, u"Size", nullptr);
    add(rsListColumnType, u"Type", nullptr);
    add(rsListColumnDate, u"Date Modified", nullptr);
    return t;
}

TBuiltInTable& BuiltIns()
{
    // Built on first use and afterwards changed only by RegisterResString, which may replace an
    // entry made here.
    static TBuiltInTable table = MakeBuiltInTable();
    return table;
}

std::u16string ReadBuiltIn(int32_t id)
{
    const auto& t = BuiltIns();
    const auto it = t.find(id);
    // An identifier nobody registered yields an empty string rather than an error.
    return it != t.end() ? it->second.Text : std::u16string();
}

using TLookup = TFuncReplacement<std::u16string(int32_t)>;

// The redirect is on from the first lookup: a language loaded at any time
// takes effect without anyone switching it on.
TLookup& Lookup()
{
    static TLookup lookup = [] {
        TLookup l(ReadBuiltIn, [](int32_t id) {
            // A translation found in the loaded language file wins; otherwise Original answers.
            // Calling Lookup() here does not re-enter the static's initialization, because this
            // lambda only runs after Lookup() has returned once.
            if (auto text = ResStringer().FindResString(id))
                return *text;
            return Lookup().Original(id);
        });
        l.SetEnabled(true);
        return l;
    }();
    return lookup;
}

}  // namespace

TResStringer& ResStringer()
{
    static TResStringer stringer;
    return stringer;
}

std::u16string LoadResString(int32_t id)
{
    // Language files break message lines with CR LF; what shows them breaks
    // lines at LF.
    std::u16string text = Lookup()(id);
    std::u16string out;
    out.reserve(text.size());
    // Example: u"a\r\nb\rc" becomes u"a\nb\nc"; a CR LF pair yields one LF because the LF after a
    // CR is skipped, and a lone LF is kept as it is.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out.push_back(u'\n');
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::u16string BuiltInResString(int32_t id) { return ReadBuiltIn(id); }

bool ResStringRedirectEnabled() { return Lookup().Enabled(); }

void SetResStringRedirect(bool on) { Lookup().SetEnabled(on); }

void RegisterResString(int32_t id, std::u16string builtIn, std::u16string* variable)
{
    // operator[] followed by assignment replaces both the text and the variable of any earlier
    // registration of the same id, including the ones made at start.
    BuiltIns()[id] = {std::move(builtIn), variable};
}

void RefreshResStrings()
{
    // Visits entries in ascending identifier order and skips those without a variable; each
    // variable receives the translated or built-in text with line breaks already turned into LF.
    for (auto& [id, entry] : BuiltIns())
        if (entry.Variable)
            *entry.Variable = LoadResString(id);
}
