// Reads the resources of a built Windows program (a PE32+ file) and checks the ones the program must
// carry: the version block with the build's version data, the manifest's execution level, DPI awareness
// and supported system, and icon group 101 with its ten images. Prints each fault; exits 1 on any.
//   resource_check zembora.exe
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Numeric resource type ids as the PE resource tree uses them (icon images, icon groups, version
// blocks, manifests), then the ids each check looks for under those types.
constexpr quint32 typeIcon = 3, typeGroupIcon = 14, typeVersion = 16, typeManifest = 24;
constexpr quint32 iconGroupId = 101, versionId = 1, manifestId = 1;

// Each check appends here instead of stopping, so one run reports every fault it finds; main
// prints the list and turns a non-empty one into exit code 1.
std::vector<std::string> faults;

void fault(const std::string &text)
{
    faults.push_back(text);
}

// Little-endian reads that fail softly past the end.
struct Bytes {
    QByteArray data;
    // True only when the whole range at..at+size lies in the data, and negative values never pass,
    // so an offset read from a damaged file yields reads of 0 instead of reading out of range.
    bool inside(qint64 at, qint64 size) const { return at >= 0 && size >= 0 && at + size <= data.size(); }
    // A byte past the end reads as 0, so a wider read that straddles the end gets zero high bytes
    // rather than failing.
    quint32 u8(qint64 at) const { return inside(at, 1) ? quint8(data[at]) : 0; }
    // Little-endian: the bytes 4d 5a give 0x5a4d.
    quint32 u16(qint64 at) const { return u8(at) | u8(at + 1) << 8; }
    quint32 u32(qint64 at) const { return u16(at) | u16(at + 2) << 16; }
};

struct Section {
    // Where a section lies in memory (address, virtualSize) and where its bytes start in the file
    // and how many the file holds (fileOffset, fileSize); offsetOf maps virtual addresses through
    // these.
    quint32 address, virtualSize, fileOffset, fileSize;
};

// The resource tree: type → id → the data of its first language.
using Resources = std::map<quint32, std::map<quint32, QByteArray>>;

class PeFile {
public:
    explicit PeFile(QByteArray data) { m_file.data = std::move(data); }

    // Walks the headers in order (DOS header, PE signature, optional header, section table) and
    // then the resource tree; any failure records one fault and returns nothing, so main runs no
    // content check.
    std::optional<Resources> resources()
    {
        const Bytes &f = m_file;
        if (f.data.size() < 64 || f.u16(0) != 0x5a4d)
            return fail("not a Windows program (no MZ header)");
        // The DOS header holds the file offset of the PE signature at 0x3c.
        const quint32 pe = f.u32(0x3c);
        if (!f.inside(pe, 24) || f.u32(pe) != 0x00004550)
            return fail("not a Windows program (no PE header)");
        // The file header follows the 4-byte signature: the section count at 2 and the optional
        // header's size at 16, relative to it.
        const quint32 sections = f.u16(pe + 6), optionalSize = f.u16(pe + 20);
        const quint32 optional = pe + 24;
        // 0x20b is the optional header's magic for PE32+.
        if (f.u16(optional) != 0x20b)
            return fail("not a 64-bit program (PE32+)");
        // PE32+: the data directories start at 112; the resource table is the third.
        if (optionalSize < 112 + 3 * 8 || f.u32(optional + 108) < 3)
            return fail("no resource table");
        // Each data directory entry is 8 bytes (address, then size), so the third starts at 112 +
        // 2 * 8.
        m_rsrcAddress = f.u32(optional + 112 + 16);
        const quint32 rsrcSize = f.u32(optional + 112 + 20);
        // The section table follows the optional header directly, one 40-byte header per section.
        for (quint32 i = 0; i < sections; ++i) {
            const qint64 s = optional + optionalSize + 40 * i;
            if (!f.inside(s, 40))
                return fail("the section table is cut short");
            // Offsets 12, 8, 20 and 16 give address, virtual size, file offset and file size, in
            // the order of Section's fields.
            m_sections.push_back({f.u32(s + 12), f.u32(s + 8), f.u32(s + 20), f.u32(s + 16)});
        }
        // The sections must be read first, since offsetOf resolves the resource address through
        // them; the root directory's 16-byte header must lie in one section.
        if (m_rsrcAddress == 0 || rsrcSize == 0 || !offsetOf(m_rsrcAddress, 16))
            return fail("no resource section");
        Resources out;
        // The root: offset 0 in the resource section, level 0, with no type or id known yet.
        if (!readDirectory(0, 0, 0, 0, out))
            return fail("the resource directory is damaged");
        return out;
    }

private:
    // Returning nullopt_t lets resources() write return fail(...) from a function that returns an
    // optional.
    std::nullopt_t fail(const std::string &text)
    {
        fault(text);
        return std::nullopt;
    }

    // The file offset of size bytes at a virtual address, when they lie in one section's file data.
    std::optional<qint64> offsetOf(quint32 address, quint32 size) const
    {
        // The first section that holds the whole range wins; taking the smaller of the two sizes
        // leaves out bytes that exist only in memory and not in the file.
        for (const Section &s : m_sections) {
            if (address >= s.address && quint64(address) + size <= quint64(s.address) + std::min(s.virtualSize, s.fileSize)) {
                // For a section at address 0x2000 stored at file offset 0x600, address 0x2010 maps
                // to 0x610.
                const qint64 at = qint64(s.fileOffset) + (address - s.address);
                // The section header may point past the file's end, so the range is checked
                // against the data too.
                if (m_file.inside(at, size))
                    return at;
            }
        }
        return std::nullopt;
    }

    // One level of the tree at offset within the resource section: type, then id, then language.
    bool readDirectory(quint32 offset, int level, quint32 type, quint32 id, Resources &out)
    {
        // The tree has three levels; refusing a fourth also ends a subdirectory entry that points
        // back up the tree instead of recursing forever.
        const std::optional<qint64> at = offsetOf(m_rsrcAddress + offset, 16);
        if (!at || level > 2)
            return false;
        // Header bytes 12 and 14 count the named and the numbered entries; the entries follow the
        // 16-byte header, 8 bytes each.
        const quint32 entries = m_file.u16(*at + 12) + m_file.u16(*at + 14);
        for (quint32 i = 0; i < entries; ++i) {
            const std::optional<qint64> e = offsetOf(m_rsrcAddress + offset + 16 + 8 * i, 8);
            if (!e)
                return false;
            // name is the numeric id (type, id or language by level); target is an offset within
            // the resource section.
            const quint32 name = m_file.u32(*e), target = m_file.u32(*e + 4);
            // A named entry (high bit) is no numbered resource: skipped.
            if (name & 0x80000000u)
                continue;
            // A high bit on target marks a subdirectory: its name becomes the type at level 0 and
            // the id at level 1; at level 2 it is a language, which is not kept.
            if (target & 0x80000000u) {
                if (!readDirectory(target & 0x7fffffffu, level + 1, level == 0 ? name : type, level == 1 ? name : id, out))
                    return false;
                continue;
            }
            // Data entries are valid only at the language level; one higher up means a damaged
            // tree.
            if (level != 2)
                return false;
            // A data entry holds the data's virtual address (not a section offset) and its size,
            // which is why offsetOf is used on the address as it stands.
            const std::optional<qint64> entry = offsetOf(m_rsrcAddress + target, 16);
            if (!entry)
                return false;
            const quint32 address = m_file.u32(*entry), size = m_file.u32(*entry + 4);
            const std::optional<qint64> data = offsetOf(address, size);
            if (!data)
                return false;
            // Only the first language met for a type and id is kept; later ones are skipped.
            if (!out[type].count(id))
                out[type][id] = m_file.data.mid(*data, size);
        }
        return true;
    }

    Bytes m_file;
    std::vector<Section> m_sections;
    // Set by resources() before readDirectory uses it.
    quint32 m_rsrcAddress = 0;
};

// A node of the version block: key, value and children.
struct VersionNode {
    QString key;
    // True when the node's type field is 1, meaning its value is UTF-16 text.
    bool text = false;
    QByteArray value;
    std::vector<VersionNode> children;
};

// Rounds up to a multiple of 4, as every version node part starts on one: 6 gives 8, 8 stays 8.
qint64 aligned(qint64 at)
{
    return (at + 3) & ~qint64(3);
}

// A node is a u16 total length, u16 value length, u16 type, a NUL-ended UTF-16 key, padding, the
// value, padding and child nodes; the node must end by end, its parent's end.
std::optional<VersionNode> readVersionNode(const Bytes &b, qint64 at, qint64 end)
{
    const qint64 length = b.u16(at);
    // A length under 6 cannot hold the header, and refusing it also keeps the child loop below
    // always moving forward.
    if (length < 6 || at + length > end || !b.inside(at, length))
        return std::nullopt;
    const qint64 nodeEnd = at + length;
    VersionNode node;
    const quint32 valueLength = b.u16(at + 2);
    node.text = b.u16(at + 4) == 1;
    qint64 p = at + 6;
    // The key runs to its NUL or the node's end, whichever comes first.
    for (; p + 1 < nodeEnd && b.u16(p) != 0; p += 2)
        node.key += QChar(char16_t(b.u16(p)));
    // Skips the NUL and pads: the 15-unit key VS_VERSION_INFO ends at 6 + 30 = 36, the NUL at 38,
    // aligned to 40.
    p = aligned(p + 2);
    // A text value's length counts UTF-16 units, a binary one bytes.
    const qint64 valueBytes = node.text ? 2 * qint64(valueLength) : qint64(valueLength);
    if (p + valueBytes > nodeEnd)
        return std::nullopt;
    node.value = b.data.mid(p, valueBytes);
    p = aligned(p + valueBytes);
    // Children fill the rest of the node; each must end within nodeEnd.
    while (p < nodeEnd) {
        std::optional<VersionNode> child = readVersionNode(b, p, nodeEnd);
        if (!child)
            return std::nullopt;
        // Advances by the child's own length, then to the next 4-byte boundary.
        p = aligned(p + b.u16(p));
        node.children.push_back(std::move(*child));
    }
    return node;
}

const VersionNode *child(const VersionNode &node, const QString &key)
{
    // The first case-insensitive match wins.
    for (const VersionNode &c : node.children)
        if (c.key.compare(key, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Decodes little-endian UTF-16 up to the first NUL; an odd last byte is dropped.
QString textOf(const QByteArray &value)
{
    QString out;
    for (qint64 i = 0; i + 1 < value.size(); i += 2) {
        const char16_t c = char16_t(quint8(value[i]) | quint8(value[i + 1]) << 8);
        if (c == 0)
            break;
        out += QChar(c);
    }
    return out;
}

// "1.0.0" and build "2" as the four 16-bit parts 1, 0, 0, 2.
std::vector<quint32> versionParts()
{
    // Missing parts become 0 and extra ones are dropped by the resize: "1.2" gives 1, 2, 0; a part
    // that is not a number reads as 0.
    std::vector<quint32> parts;
    for (const QByteArray &p : QByteArray(ZEMBORA_VERSION).split('.'))
        parts.push_back(p.toUInt());
    parts.resize(3);
    parts.push_back(QByteArray(ZEMBORA_BUILD_NUMBER).toUInt());
    return parts;
}

void checkVersion(const Resources &resources)
{
    const auto type = resources.find(typeVersion);
    if (type == resources.end() || !type->second.count(versionId)) {
        fault("version block: missing (no version resource 1)");
        return;
    }
    // The resource's bytes wrapped for the soft reads.
    const Bytes block{type->second.at(versionId)};
    const std::optional<VersionNode> root = readVersionNode(block, 0, block.data.size());
    if (!root || root->key != QLatin1String("VS_VERSION_INFO")) {
        fault("version block: unreadable");
        return;
    }
    const Bytes fixed{root->value};
    // The root's value is the fixed information: at least 52 bytes starting with the signature
    // 0xfeef04bd, with file version at 8 and 12 and product version at 16 and 20.
    if (fixed.data.size() < 52 || fixed.u32(0) != 0xfeef04bdu) {
        fault("version block: no fixed file information");
    } else {
        const std::vector<quint32> v = versionParts();
        // Two parts per 32-bit word, high first: 1.0.0 build 2 gives ms 0x00010000 and ls
        // 0x00000002.
        const quint32 ms = v[0] << 16 | v[1], ls = v[2] << 16 | v[3];
        if (fixed.u32(8) != ms || fixed.u32(12) != ls)
            fault("version block: fixed file version is not " ZEMBORA_VERSION "." ZEMBORA_BUILD_NUMBER);
        if (fixed.u32(16) != ms || fixed.u32(20) != ls)
            fault("version block: fixed product version is not " ZEMBORA_VERSION "." ZEMBORA_BUILD_NUMBER);
    }
    const VersionNode *strings = child(*root, QStringLiteral("StringFileInfo"));
    const VersionNode *table = strings ? child(*strings, QStringLiteral("040904e4")) : nullptr;
    if (!table) {
        fault("version block: no string table 040904e4 (US English, code page 1252)");
    } else {
        // The strings join version and build with "+", unlike the four numeric parts above.
        const QString version = QStringLiteral(ZEMBORA_VERSION "+" ZEMBORA_BUILD_NUMBER);
        const std::pair<const char *, QString> expected[] = {
            {"CompanyName", QStringLiteral(ZEMBORA_COMPANY)}, {"FileDescription", QStringLiteral(ZEMBORA_PRODUCT)},
            {"FileVersion", version},                         {"InternalName", QStringLiteral("zembora")},
            {"OriginalFilename", QStringLiteral("zembora.exe")}, {"ProductName", QStringLiteral(ZEMBORA_PRODUCT)},
            {"ProductVersion", version}};
        // A missing key and a wrong value are reported separately, the latter with both texts.
        for (const auto &[key, value] : expected) {
            const VersionNode *entry = child(*table, QLatin1String(key));
            if (!entry)
                fault(std::string("version block: no ") + key);
            else if (textOf(entry->value) != value)
                fault(std::string("version block: ") + key + " is \"" + textOf(entry->value).toStdString() + "\", not \""
                      + value.toStdString() + "\"");
        }
    }
    const VersionNode *vars = child(*root, QStringLiteral("VarFileInfo"));
    const VersionNode *translation = vars ? child(*vars, QStringLiteral("Translation")) : nullptr;
    // A missing Translation reads as an empty value and fails the check; it must hold exactly one
    // language and code page pair, matching the string table's name.
    const Bytes pair{translation ? translation->value : QByteArray()};
    if (pair.data.size() != 4 || pair.u16(0) != 0x0409 || pair.u16(2) != 0x04e4)
        fault("version block: the translation is not 0x0409, 0x04e4");
}

void checkManifest(const Resources &resources)
{
    const auto type = resources.find(typeManifest);
    if (type == resources.end() || !type->second.count(manifestId)) {
        fault("manifest: missing (no manifest resource 1)");
        return;
    }
    QXmlStreamReader xml(type->second.at(manifestId));
    QString level, uiAccess, dpiAwareness;
    QStringList systems;
    // Only start elements matter; name() is the local name, so a namespace prefix does not change
    // the match.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("requestedExecutionLevel")) {
            level = xml.attributes().value(QLatin1String("level")).toString();
            uiAccess = xml.attributes().value(QLatin1String("uiAccess")).toString();
        } else if (name == QLatin1String("dpiAwareness")) {
            // Reads the element's text and moves past its end.
            dpiAwareness = xml.readElementText().trimmed();
        } else if (name == QLatin1String("supportedOS")) {
            // Every supportedOS adds one entry, so an extra or repeated one makes the list differ
            // below.
            systems << xml.attributes().value(QLatin1String("Id")).toString();
        }
    }
    // A parse error also ends the loop, since atEnd() then holds.
    if (xml.hasError()) {
        fault("manifest: not well-formed XML: " + xml.errorString().toStdString());
        return;
    }
    // A missing attribute reads as an empty string, so both must be present with these values.
    if (level != QLatin1String("asInvoker") || uiAccess != QLatin1String("false"))
        fault("manifest: the execution level is not asInvoker without UI access");
    if (dpiAwareness != QLatin1String("PerMonitorV2"))
        fault("manifest: the DPI awareness is not PerMonitorV2");
    // The list must hold exactly this one Id.
    if (systems != QStringList{QStringLiteral("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}")})
        fault("manifest: the supported systems are not Windows 10 and 11 alone");
}

// The width, height and bits per pixel an icon image declares: a PNG's header, or a bitmap's.
std::optional<std::tuple<quint32, quint32, quint32>> imageFormat(const QByteArray &image)
{
    const Bytes b{image};
    // After the 8-byte signature comes the IHDR chunk: big-endian width at 16 and height at 20,
    // bit depth at 24, colour type at 25.
    if (image.startsWith("\x89PNG\r\n\x1a\n") && b.inside(16, 10)) {
        const auto big = [&](qint64 at) { return b.u8(at) << 24 | b.u8(at + 1) << 16 | b.u8(at + 2) << 8 | b.u8(at + 3); };
        const quint32 depth = b.u8(24), colour = b.u8(25);
        // Only colour type 6 (RGBA) reports bits as depth times 4, so 8-bit RGBA gives 32; other
        // types report 0, which never matches an entry.
        return std::tuple{big(16), big(20), colour == 6 ? depth * 4 : 0};
    }
    // A bitmap image starts with a 40-byte header whose first field is its own size: width at 4,
    // height at 8, bit count at 14; a 32x32 image declares 64.
    if (b.inside(0, 40) && b.u32(0) == 40)
        return std::tuple{b.u32(4), b.u32(8) / 2, b.u16(14)}; // the height counts image and mask
    return std::nullopt;
}

void checkIcon(const Resources &resources)
{
    const auto groups = resources.find(typeGroupIcon);
    if (groups == resources.end() || !groups->second.count(iconGroupId)) {
        fault("icon: no icon group 101");
        return;
    }
    const Bytes group{groups->second.at(iconGroupId)};
    // The group starts with reserved 0, type 1 and the image count, then 14-byte entries; all of
    // them must fit.
    const quint32 count = group.u16(4);
    if (group.u16(0) != 0 || group.u16(2) != 1 || !group.inside(6, 14 * qint64(count))) {
        fault("icon: icon group 101 is damaged");
        return;
    }
    const auto images = resources.find(typeIcon);
    std::vector<std::pair<quint32, quint32>> found;
    for (quint32 i = 0; i < count; ++i) {
        const qint64 e = 6 + 14 * qint64(i);
        // A width byte of 0 means 256; bit count sits at 6, byte size at 8 and the image's
        // resource id at 12.
        const quint32 size = group.u8(e) == 0 ? 256 : group.u8(e), bits = group.u16(e + 6);
        const quint32 bytes = group.u32(e + 8), id = group.u16(e + 12);
        // Recorded before the image is checked, so the set comparison below covers missing images
        // too.
        found.emplace_back(size, bits);
        const std::string name = "icon: image " + std::to_string(size) + "x" + std::to_string(size) + " at "
            + std::to_string(bits) + " bits";
        if (images == resources.end() || !images->second.count(id)) {
            fault(name + ": its icon resource " + std::to_string(id) + " is missing");
            continue;
        }
        const QByteArray &image = images->second.at(id);
        const auto format = imageFormat(image);
        // A byte count mismatch is reported first; the declared size and depth are compared only
        // when the byte count matches.
        if (quint32(image.size()) != bytes)
            fault(name + ": " + std::to_string(image.size()) + " bytes where the group says " + std::to_string(bytes));
        else if (!format || std::get<0>(*format) != size || std::get<1>(*format) != size || std::get<2>(*format) != bits)
            fault(name + ": the image does not have that size and depth");
    }
    // The ten required images: 256x256 at 32 bits, and each of 48, 32 and 16 pixels at 4, 8 and 32
    // bits.
    std::vector<std::pair<quint32, quint32>> expected;
    expected.emplace_back(256, 32);
    for (quint32 size : {48u, 32u, 16u})
        for (quint32 bits : {4u, 8u, 32u})
            expected.emplace_back(size, bits);
    // Sorting both makes the group's order irrelevant while keeping duplicates, so a repeated
    // image still fails.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    if (found != expected)
        fault("icon: the group holds " + std::to_string(count)
              + " images, not the ten of 256x256 at 32 bits and 48, 32 and 16 pixels at 4, 8 and 32 bits");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: resource_check PROGRAM.exe\n");
        // Exit code 2 marks wrong usage, apart from 1 for faults or an unreadable file.
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    PeFile pe(file.readAll());
    // The content checks run only when the tree could be read; each reports its own faults and
    // does not stop the others.
    if (const std::optional<Resources> resources = pe.resources()) {
        checkVersion(*resources);
        checkManifest(*resources);
        checkIcon(*resources);
    }
    // Faults from reading the file and from the checks alike, each prefixed with the file name.
    for (const std::string &f : faults)
        std::fprintf(stderr, "%s: %s\n", argv[1], f.c_str());
    return faults.empty() ? 0 : 1;
}
