// vorne-pack: builds and inspects content files.
//
//   vorne-pack build DIR -o OUT [--name NAME] [--scramble] [--head BYTE]
//       every *.lua below DIR becomes a text asset named by its module key (the path without
//       ".lua", "/" and "." turned into "_": demo/greeter.lua -> demo_greeter); written plain, or
//       scrambled with --scramble (head byte 0 unless --head)
//   vorne-pack scramble IN -o OUT [--head BYTE]    plain bundle -> scrambled form
//   vorne-pack unscramble IN -o OUT                scrambled (or plain) -> plain bundle
//   vorne-pack aes-encrypt IN -o OUT               any file -> tagged AES form ("Morvex" + AES)
//   vorne-pack aes-decrypt IN -o OUT               tagged AES form -> plain text
//   vorne-pack dump IN                             table of entries of a plain or scrambled bundle
//   vorne-pack bundles LAYOUT -o OUTDIR [--md5 NAME]
//       a set of content bundles from a layout file: lines "bundle NAME [DEPENDENCY...]" open a
//       bundle, lines "asset PACKAGE_PATH [SOURCE]" add an asset to it (payload: SOURCE, else the
//       file at PACKAGE_PATH, both beside the layout file, else the path itself as text); "#"
//       starts a comment. Writes every bundle, the dependency manifest bundle "AssetBundles",
//       the path map "AssetsMap.bytes" (also as its bundle assetsmap_bytes.assetbundle) and the
//       MD5 list of the bundle files (NAME, default "md5list.txt")
//
// Key options (defaults and environment variables: content/content_keys.h):
//   --scramble-key KEY (6 ASCII)  --aes-key KEY (32 ASCII)  --aes-iv IV (16 ASCII)
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "content/formats/aes_encrypt.h"
#include "content/formats/bundle_scramble.h"
#include "content/formats/content_keys.h"
#include "engine/assets/bundle_manifest.h"
#include "engine/assets/bundle_format.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Returns 2, the exit code for a wrong command line, so callers can return the result directly; a
// command that starts and then fails gives 1.
int Usage() {
    std::cerr << "usage: vorne-pack build DIR -o OUT [--name NAME] [--scramble] [--head BYTE]\n"
                 "       vorne-pack scramble IN -o OUT [--head BYTE]\n"
                 "       vorne-pack unscramble IN -o OUT\n"
                 "       vorne-pack aes-encrypt IN -o OUT\n"
                 "       vorne-pack aes-decrypt IN -o OUT\n"
                 "       vorne-pack dump IN\n"
                 "       vorne-pack bundles LAYOUT -o OUTDIR [--md5 NAME]\n"
                 "key options: --scramble-key KEY --aes-key KEY --aes-iv IV\n";
    return 2;
}

// An empty file gives an empty vector; nullopt means the file could not be opened.
std::optional<Bytes> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return b;
}

// Written beside the target and renamed into place, so a failed run leaves no half file.
bool WriteFile(const fs::path& p, const Bytes& b) {
    std::error_code ec;
    // The error is not checked here: if the folder is missing, opening the temporary file fails
    // and reports it.
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    fs::path tmp = p;
    tmp += ".tmp";
    {
        // The inner block closes the stream, and so flushes it, before the rename. For target
        // "a.bin" the data goes to "a.bin.tmp" first.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        if (!out) return false;
    }
    fs::rename(tmp, p, ec);
    return !ec;
}

// The path must end in ".lua", as Build's filter ensures, because four characters are cut off
// unchecked. "ui/main.view.lua" becomes "ui_main_view". Different paths can give one key, such as
// "a/b.lua" and "a_b.lua"; Build rejects that.
std::string ModuleKey(const fs::path& rel) {
    std::string s = rel.generic_string();
    s.resize(s.size() - 4);  // ".lua"
    std::replace(s.begin(), s.end(), '/', '_');
    std::replace(s.begin(), s.end(), '.', '_');
    return s;
}

const char* TypeName(engine::BundleEntryType t) {
    switch (t) {
        case engine::BundleEntryType::Binary: return "binary";
        case engine::BundleEntryType::Text: return "text";
        case engine::BundleEntryType::Manifest: return "manifest";
    }
    // Reached for a value outside the enumerators, which a parsed file might hold. Leaving out a
    // default case lets compilers warn when a new type is not handled above.
    return "?";
}

// Filled by main and shared by all commands. Each command reads the fields it needs and ignores
// the rest, so an option that does not apply is accepted without effect.
struct Args {
    std::string command;
    std::vector<std::string> positional;
    std::string out;
    std::string name;
    std::string md5 = "md5list.txt";
    bool scramble = false;
    int head = 0;
};

// A span owns no bytes, so use the result within the same expression or keep the key string alive,
// as Transform does with its local copy.
std::span<const std::uint8_t> Key(const std::string& k) { return vorne::BundleScramble::KeyBytes(k); }

// Collects the scripts below one folder, checks that their keys are unique, and writes them as one
// bundle. Nothing is written until every file has been read. A folder without scripts still gives
// a bundle, with no entries.
int Build(const Args& a) {
    if (a.positional.size() != 1 || a.out.empty()) return Usage();
    const fs::path root = a.positional[0];
    if (!fs::is_directory(root)) {
        std::cerr << "vorne-pack: not a folder: " << root << "\n";
        return 1;
    }
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        // Paths are kept relative to the root, so keys and entry paths do not depend on where the
        // folder lies.
        if (e.is_regular_file() && e.path().extension() == ".lua") files.push_back(fs::relative(e.path(), root));
    }
    // Directory iteration has no specified order; sorting gives the same tree the same entry order
    // on each run.
    std::sort(files.begin(), files.end());
    std::vector<engine::BundleEntry> entries;
    std::map<std::string, fs::path> keys;
    for (const auto& rel : files) {
        const std::string key = ModuleKey(rel);
        // emplace leaves an existing key alone, so `it` points to the earlier file and the message
        // can name both.
        if (auto [it, fresh] = keys.emplace(key, rel); !fresh) {
            std::cerr << "vorne-pack: " << rel << " and " << it->second << " share the module key " << key << "\n";
            return 1;
        }
        auto bytes = ReadFile(root / rel);
        if (!bytes) {
            std::cerr << "vorne-pack: cannot read " << (root / rel) << "\n";
            return 1;
        }
        entries.push_back({key, rel.generic_string(), engine::BundleEntryType::Text, std::move(*bytes)});
    }
    // Without --name the bundle is named after the output file: "out/scripts.bundle" gives
    // "scripts.bundle".
    std::string name = a.name.empty() ? fs::path(a.out).filename().string() : a.name;
    Bytes bundle = engine::WriteBundle(name, entries);
    // Scrambling works on the finished bundle. The cast loses nothing, since main limits head to 0
    // to 255.
    if (a.scramble) {
        bundle = vorne::BundleScramble::Scramble(bundle, Key(vorne::ContentKeys::ScrambleKey()),
                                                 static_cast<std::uint8_t>(a.head));
    }
    if (!WriteFile(a.out, bundle)) {
        std::cerr << "vorne-pack: cannot write " << a.out << "\n";
        return 1;
    }
    std::cout << "vorne-pack: " << entries.size() << " modules, " << bundle.size() << " bytes"
              << (a.scramble ? " (scrambled)" : "") << " -> " << a.out << "\n";
    return 0;
}

// Reads one file, converts it in memory and writes the result, so a refused input leaves an
// existing output file untouched. The last branch takes any command not named above it; main sends
// only the four listed there, and a new one needs its own branch.
int Transform(const Args& a) {
    if (a.positional.size() != 1 || a.out.empty()) return Usage();
    auto in = ReadFile(a.positional[0]);
    if (!in) {
        std::cerr << "vorne-pack: cannot read " << a.positional[0] << "\n";
        return 1;
    }
    Bytes out;
    const std::string key = vorne::ContentKeys::ScrambleKey();
    if (a.command == "scramble") {
        // Stops an already scrambled file from being scrambled a second time.
        if (!vorne::BundleScramble::IsPlain(*in)) {
            std::cerr << "vorne-pack: the input is not a plain bundle\n";
            return 1;
        }
        out = vorne::BundleScramble::Scramble(*in, Key(key), static_cast<std::uint8_t>(a.head));
    } else if (a.command == "unscramble") {
        out = vorne::BundleScramble::Unscramble(std::move(*in), Key(key));
        // Unscrambling gives bytes whatever the key, so the bundle signature is what tells a right
        // key from a wrong one.
        if (!engine::HasBundleSignature(out)) {
            std::cerr << "vorne-pack: the result is not a bundle (wrong key?)\n";
            return 1;
        }
    } else if (a.command == "aes-encrypt") {
        out = vorne::GameEngine::AESEncrypt::EncryptInEditor(std::move(*in));
    } else {
        // The tag has to be checked before the move below, which leaves *in with unspecified
        // content.
        if (!vorne::GameEngine::AESEncrypt::HasHead(*in)) {
            std::cerr << "vorne-pack: the input does not carry the AES tag\n";
            return 1;
        }
        out = vorne::GameEngine::AESEncrypt::Decrypt(std::move(*in));
    }
    if (!WriteFile(a.out, out)) {
        std::cerr << "vorne-pack: cannot write " << a.out << "\n";
        return 1;
    }
    return 0;
}

int Dump(const Args& a) {
    if (a.positional.size() != 1) return Usage();
    auto in = ReadFile(a.positional[0]);
    if (!in) {
        std::cerr << "vorne-pack: cannot read " << a.positional[0] << "\n";
        return 1;
    }
    // Recorded first, because the next line moves the input away and the table header still has to
    // say which form it had.
    const bool plain = vorne::BundleScramble::IsPlain(*in);
    Bytes bytes = vorne::BundleScramble::Unscramble(std::move(*in), Key(vorne::ContentKeys::ScrambleKey()));
    std::string error;
    // An unreadable result, for instance after a wrong scramble key, ends here with the parser's
    // message.
    auto table = engine::ParseBundle(bytes, &error);
    if (!table) {
        std::cerr << "vorne-pack: " << error << "\n";
        return 1;
    }
    std::cout << "bundle \"" << table->name << "\" format " << table->version << ", " << (plain ? "plain" : "scrambled")
              << ", " << table->entries.size() << " entries\n";
    for (const auto& e : table->entries) {
        std::cout << "  " << TypeName(e.type) << "\t" << e.payload_size << "\t" << e.name << "\t" << e.path << "\n";
    }
    return 0;
}


// ---- bundles: a content set for the bundle manager ------------------------------------------

constexpr const char* kPackageRoot = "Assets/GameRes/";

// The bundle name rule of the shell: spaces removed, "." -> "_", ".assetbundle", lower case.
std::string BundleNameOf(const std::string& packagePath) {
    // Slashes are kept, so "UI/Main Panel.prefab" becomes "ui/mainpanel_prefab.assetbundle". The
    // cast to unsigned char matters because tolower is undefined for negative values, which bytes
    // above 127 can be where char is signed.
    std::string out;
    for (char c : packagePath) {
        if (c == ' ') continue;
        out.push_back(c == '.' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out + ".assetbundle";
}

// Returns the digest as 32 lower-case hex digits and, if raw is given, also stores its bytes
// there, so one computation serves both the MD5 list and the manifest.
std::string Md5Hex(const Bytes& b, engine::BundleHash* raw = nullptr) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(b.data(), b.size(), digest, &n, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        // High half of the byte first: 0x3f gives '3', then 'f'.
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
        if (raw && i < raw->bytes.size()) raw->bytes[i] = digest[i];
    }
    return out;
}

// Names and paths written below OUTDIR must stay inside it.
bool SafeRelative(const std::string& p) {
    // Compares whole path parts, so "ui/main" and "ui/..b" pass while "/ui", "ui/../x" and any
    // name with a backslash are refused.
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos) return false;
    for (const auto& part : fs::path(p)) {
        if (part == ".." || part == ".") return false;
    }
    return true;
}

// One "bundle" line with the assets that follow it. The name is also the file's path below the
// output folder; deps are names that Bundles checks once the whole layout is read.
struct LayoutBundle {
    std::string name;
    std::vector<std::string> deps;
    std::vector<engine::BundleEntry> entries;
};

// Works in two stages: the layout is read and checked in full, with all payloads in memory, and
// only then are files written. A mistake in the layout therefore leaves the output folder
// untouched.
int Bundles(const Args& a) {
    if (a.positional.size() != 1 || a.out.empty()) return Usage();
    const fs::path layoutPath = a.positional[0];
    auto layout = ReadFile(layoutPath);
    if (!layout) {
        std::cerr << "vorne-pack: cannot read " << layoutPath << "\n";
        return 1;
    }
    const fs::path base = layoutPath.parent_path();
    std::vector<LayoutBundle> bundles;
    std::map<std::string, std::string> assetOwner;  // package path -> bundle
    std::string mapText;
    std::istringstream in(std::string(layout->begin(), layout->end()));
    std::string line;
    int lineNo = 0;
    // Gives the exit code 1 so that a check can report and leave in one statement. It refers to
    // lineNo, so the message carries the line being read.
    auto fail = [&](const std::string& why) {
        std::cerr << "vorne-pack: " << layoutPath.string() << ":" << lineNo << ": " << why << "\n";
        return 1;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // Cuts at the first '#' wherever it stands, and words are split at white space, so names
        // and paths can hold neither.
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind)) continue;
        if (kind == "bundle") {
            LayoutBundle b;
            // The name is later joined to the output folder, hence the check that it stays below
            // it.
            if (!(words >> b.name) || !SafeRelative(b.name)) return fail("bundle needs a relative name");
            for (std::string d; words >> d;) b.deps.push_back(d);
            // Two bundles of one name would be written to the same file.
            for (const auto& other : bundles)
                if (other.name == b.name) return fail("bundle " + b.name + " named twice");
            bundles.push_back(std::move(b));
        } else if (kind == "asset") {
            // The asset goes to the bundle opened last, so bundles.back() needs at least one.
            if (bundles.empty()) return fail("asset before any bundle");
            std::string path, source;
            if (!(words >> path)) return fail("asset needs a package path");
            words >> source;
            // The path map puts a comma between bundle name and path.
            if (path.find(',') != std::string::npos) return fail("a package path cannot hold a comma");
            // One owner per package path, so the map gives a single bundle for each asset.
            if (auto [it, fresh] = assetOwner.emplace(path, bundles.back().name); !fresh)
                return fail("asset " + path + " is already in " + it->second);
            const fs::path from = base / (source.empty() ? path : source);
            std::optional<Bytes> payload;
            // A SOURCE that is named must be readable. Without one, a missing file is no error and
            // the path itself is the payload: "ui/logo.png" gives those 11 bytes.
            if (!source.empty() || fs::is_regular_file(from)) {
                payload = ReadFile(from);
                if (!payload) return fail("cannot read " + from.string());
            } else {
                payload = Bytes(path.begin(), path.end());
            }
            // For "ui/logo.png" the entry is named "logo.png" and its path is
            // "Assets/GameRes/ui/logo.png". Assets from different folders may share the short
            // name.
            const std::string objectName = fs::path(path).filename().string();
            bundles.back().entries.push_back(
                {objectName, kPackageRoot + path, engine::BundleEntryType::Binary, std::move(*payload)});
            // The map keeps the path without the package root, for example "common,ui/logo.png".
            mapText += bundles.back().name + "," + path + "\n";
        } else {
            return fail("unknown line kind " + kind);
        }
    }
    // Done after the whole layout is read, so a bundle may depend on one that is opened further
    // down.
    for (const auto& b : bundles)
        for (const auto& d : b.deps)
            if (std::none_of(bundles.begin(), bundles.end(), [&](const LayoutBundle& o) { return o.name == d; }))
                return fail("bundle " + b.name + " depends on unknown bundle " + d);

    // The path map travels as its own bundle too, the way the scripts load it.
    LayoutBundle mapBundle;
    mapBundle.name = BundleNameOf("AssetsMap.bytes");
    mapBundle.entries.push_back({"AssetsMap.bytes", std::string(kPackageRoot) + "AssetsMap.bytes",
                                 engine::BundleEntryType::Text, Bytes(mapText.begin(), mapText.end())});
    // Added once the map text is complete, so the map does not list itself. From here on it is
    // written, hashed and entered in the manifest like the others.
    bundles.push_back(std::move(mapBundle));

    const fs::path out = a.out;
    std::vector<engine::ManifestBundleInfo> infos;
    std::string md5;
    for (const auto& b : bundles) {
        Bytes bytes = engine::WriteBundle(b.name, b.entries);
        engine::ManifestBundleInfo info;
        info.name = b.name;
        // Hashes the exact bytes written below, so the list and the manifest agree with the file.
        // It must run before info is moved into infos, as it fills info.hash.
        const std::string hex = Md5Hex(bytes, &info.hash);
        info.dependencies = b.deps;
        infos.push_back(std::move(info));
        md5 += b.name + ":" + hex + "\n";
        if (!WriteFile(out / b.name, bytes)) {
            std::cerr << "vorne-pack: cannot write " << (out / b.name) << "\n";
            return 1;
        }
    }
    // Built after the loop because it needs the hash and dependencies of every bundle. It has no
    // entry for itself, only a line in the MD5 list.
    Bytes manifest = engine::WriteBundle(
        "AssetBundles", {{"AssetBundleManifest", "AssetBundleManifest", engine::BundleEntryType::Manifest,
                          engine::BundleManifest::Encode(infos)}});
    md5 += std::string("AssetBundles:") + Md5Hex(manifest) + "\n";
    // The order counts: the MD5 list is written last, after the files it names, and its name,
    // which comes from the command line, is checked before it is joined to the folder.
    if (!WriteFile(out / "AssetBundles", manifest) || !WriteFile(out / "AssetsMap.bytes", Bytes(mapText.begin(), mapText.end())) ||
        !SafeRelative(a.md5) || !WriteFile(out / a.md5, Bytes(md5.begin(), md5.end()))) {
        std::cerr << "vorne-pack: cannot write into " << out << "\n";
        return 1;
    }
    // The count includes the path map's bundle but not the manifest: a layout with two bundles
    // reports 3.
    std::cout << "vorne-pack: " << bundles.size() << " bundles, " << assetOwner.size() << " assets -> " << out.string()
              << "\n";
    return 0;
}

}  // namespace

// Reads all options before running the command, so they may stand in any order after it and key
// options apply wherever they appear. If an option is repeated, the last value wins.
int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    Args a;
    a.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string s = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it again. At the end of the line it gives nullopt and leaves i alone.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        std::optional<std::string> v;
        if (s == "-o" || s == "--out") {
            if (!(v = value())) return Usage();
            a.out = *v;
        } else if (s == "--name") {
            if (!(v = value())) return Usage();
            a.name = *v;
        } else if (s == "--md5") {
            if (!(v = value())) return Usage();
            a.md5 = *v;
        } else if (s == "--scramble") {
            a.scramble = true;
        } else if (s == "--head") {
            if (!(v = value())) return Usage();
            try {
                // Base 0 takes the base from the prefix: "0x1F" is 31 and "010" is 8. Text without
                // a number, or one too large for int, throws and leads to the usage text.
                a.head = std::stoi(*v, nullptr, 0);
            } catch (const std::exception&) {
                return Usage();
            }
            if (a.head < 0 || a.head > 255) return Usage();
        } else if (s == "--scramble-key" || s == "--aes-key" || s == "--aes-iv") {
            if (!(v = value())) return Usage();
            // The keys are kept by ContentKeys rather than in Args; Build, Transform and Dump
            // fetch the scramble key from there.
            bool ok = s == "--scramble-key" ? vorne::ContentKeys::SetScrambleKey(*v)
                      : s == "--aes-key"    ? vorne::ContentKeys::SetAesKey(*v)
                                            : vorne::ContentKeys::SetAesIv(*v);
            if (!ok) {
                std::cerr << "vorne-pack: " << s << " needs "
                          << (s == "--scramble-key" ? 6 : s == "--aes-key" ? 32 : 16) << " printable ASCII characters\n";
                return 2;
            }
        } else if (!s.empty() && s[0] == '-') {
            // A file whose name starts with '-' has to be given as "./-name".
            return Usage();
        } else {
            a.positional.push_back(s);
        }
    }
    // Catches what the commands do not handle themselves, such as filesystem errors while walking
    // a folder, and turns it into a message and exit code 1.
    try {
        if (a.command == "build") return Build(a);
        if (a.command == "scramble" || a.command == "unscramble" || a.command == "aes-encrypt" ||
            a.command == "aes-decrypt")
            return Transform(a);
        if (a.command == "dump") return Dump(a);
        if (a.command == "bundles") return Bundles(a);
    } catch (const std::exception& e) {
        std::cerr << "vorne-pack: " << e.what() << "\n";
        return 1;
    }
    // Reached when the command matched none of the names above.
    return Usage();
}
