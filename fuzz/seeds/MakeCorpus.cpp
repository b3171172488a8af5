// Writes the seed corpus of every fuzz target into a folder, one subfolder a
// target, from the engine's own writers and the content tools: chunk files
// from the chunk writer and the sheet, font and text packers, archives from
// libarchive, sealed files from the sealer, store files sealed with the store
// key. Each seed is a small, valid input (with a few damaged ones), so that the
// fuzzer starts inside the formats instead of guessing their magic numbers.
// The MP3 seeds are encoded from the WAV seeds by fuzz/make_corpus.sh.
//
//   fuzz_make_corpus OUT_DIR FONT_FILE
#include <archive.h>
#include <archive_entry.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "chunk/ChunkWriter.h"
#include "common/save/SealedFile.h"
#include "fonts/FontPacker.h"
#include "qfseal/Sealer.h"
#include "sheetpack/SheetPacker.h"
#include "texts/TextPacker.h"
#include "util/AES.h"
#include "util/JSON.h"
#include "util/RegistryKey.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

fs::path g_out;

Bytes bytesOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes prefixed(uint8_t first, const Bytes& rest) {
    return Bytes{first} + rest;
}

void seed(const std::string& target, const std::string& name, const Bytes& data) {
    const fs::path dir = g_out / target;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + (dir / name).string());
    }
}

void seed(const std::string& target, const std::string& name, const std::string& text) {
    seed(target, name, bytesOf(text));
}

// --- archives ---------------------------------------------------------------

struct Entry {
    std::string name;
    std::string data;
    bool folder;
};

la_ssize_t appendTo(archive*, void* client, const void* buffer, size_t length) {
    auto* out = static_cast<Bytes*>(client);
    const uint8_t* p = static_cast<const uint8_t*>(buffer);
    out->insert(out->end(), p, p + length);
    return la_ssize_t(length);
}

void check(archive* a, int result) {
    if (result < ARCHIVE_WARN) {
        const char* message = archive_error_string(a);
        throw std::runtime_error(message ? message : "libarchive failed");
    }
}

// An archive of the entries in libarchive's 7z ("7zip") or zip format, with
// the format's compression option (7z: copy, lzma1, lzma2, ppmd; zip: store,
// deflate). Fixed times keep the seeds the same from one run to the next.
Bytes makeArchive(const char* format, const char* compression, const std::vector<Entry>& entries) {
    Bytes out;
    archive* a = archive_write_new();
    try {
        check(a, std::string(format) == "7zip" ? archive_write_set_format_7zip(a)
                                               : archive_write_set_format_zip(a));
        check(a, archive_write_set_format_option(a, format, "compression", compression));
        check(a, archive_write_set_bytes_in_last_block(a, 1));
        check(a, archive_write_open(a, &out, nullptr, appendTo, nullptr));
        for (const Entry& e : entries) {
            archive_entry* entry = archive_entry_new();
            archive_entry_set_pathname(entry, e.name.c_str());
            archive_entry_set_mtime(entry, 1700000000, 0);
            archive_entry_set_filetype(entry, e.folder ? AE_IFDIR : AE_IFREG);
            archive_entry_set_perm(entry, e.folder ? 0755 : 0644);
            archive_entry_set_size(entry, e.folder ? 0 : la_int64_t(e.data.size()));
            check(a, archive_write_header(a, entry));
            if (!e.folder && !e.data.empty()) {
                archive_write_data(a, e.data.data(), e.data.size());
            }
            archive_entry_free(entry);
        }
        check(a, archive_write_close(a));
    } catch (...) {
        archive_write_free(a);
        throw;
    }
    archive_write_free(a);
    return out;
}

const char* const kScript =
    "-- A level script of the kind the game seals.\n"
    "level = { name = \"Pebble Ridge\", quills = 3, gremlins = { { x = 12, y = 4 } } }\n";

std::vector<Entry> someEntries() {
    return {
        {"scripts", "", true},
        {"scripts/level1.lua", kScript, false},
        {"scripts/empty.lua", "", false},
        {"texts/en.txt", std::string(300, 'q') + "uill", false},
    };
}

void archives() {
    const std::vector<Entry> one{{"level1.lua", kScript, false}};
    for (const char* compression : {"copy", "lzma1", "lzma2", "ppmd"}) {
        seed("sevenzip", std::string("one-") + compression + ".7z",
             makeArchive("7zip", compression, one));
        seed("sevenzip", std::string("tree-") + compression + ".7z",
             makeArchive("7zip", compression, someEntries()));
    }
    seed("sevenzip", "empty.7z", makeArchive("7zip", "copy", {}));
    for (const char* compression : {"store", "deflate"}) {
        seed("zip", std::string("one-") + compression + ".zip",
             makeArchive("zip", compression, one));
        seed("zip", std::string("tree-") + compression + ".zip",
             makeArchive("zip", compression, someEntries()));
    }
    seed("zip", "empty.zip", makeArchive("zip", "store", {}));
}

// --- sealed files and the store file -----------------------------------------

void sealed() {
    // Flag byte 0: the rest is a sealed file as it is; 1: a 7z archive that
    // the target encrypts with the content key.
    seed("sealed", "level.sealed", prefixed(0, qfseal::seal(std::string(kScript), "level1.lua")));
    seed("sealed", "empty.sealed", prefixed(0, qfseal::seal(std::string(), "empty.lua")));
    seed("sealed", "archive-lzma1.7z",
         prefixed(1, makeArchive("7zip", "lzma1", {{"level1.lua", kScript, false}})));
    seed("sealed", "archive-tree.7z", prefixed(1, makeArchive("7zip", "lzma2", someEntries())));
    seed("sealed", "not-an-archive", prefixed(1, bytesOf("just text, no archive")));
}

void registry() {
    const util::AES aes(util::detail::registryKey(), util::AES::KEY_LENGTH_256,
                        util::AES::PAD_MODE_PKCS7);
    const char* const documents[] = {
        "{\"tessel\":{\"installationID\":\"6f1c2a9e-0000-4000-8000-00000000beef\"}}",
        "{\"cloud\":{\"session\":\"abc\",\"refresh\":\"x\\\"y\\u00e9\"},\"tessel\":{}}",
        "{}",
        "",
        "[1,2]",
    };
    int n = 0;
    for (const char* text : documents) {
        Bytes file;
        aes.encrypt(reinterpret_cast<const uint8_t*>(text), std::strlen(text), file);
        // Flag byte 0: the rest is the file; 1: a text the target seals.
        seed("registry", "file-" + std::to_string(n), prefixed(0, file));
        seed("registry", "text-" + std::to_string(n), prefixed(1, bytesOf(text)));
        ++n;
    }
}

// --- chunk files -------------------------------------------------------------

void sheets() {
    std::vector<sheetpack::PackedSprite> sprites(3);
    sprites[0] = {"QUILL", 0, 0, 16, 12, 8, 6, 0, 0, 16, 12};
    sprites[1] = {"GREMLIN", 16, 0, 10, 14, 5, 13, 2, 1, 14, 16};  // trimmed
    sprites[2] = {"PLANK", 0, 12, 32, 4, 16, 2, 0, 0, 32, 4};
    seed("sheet_dat", "three.dat", sheetpack::writeSheetFile("sheet.png", sprites));
    seed("sheet_dat", "one.dat", sheetpack::writeSheetFile("a.png", {sprites[0]}));
    seed("sheet_dat", "none.dat", sheetpack::writeSheetFile("e.png", {}));

    // A sheet chunk of another version, and two sheets in one file.
    chunk::ChunkWriter w;
    w.beginFile("PLXB");
    for (const char* texture : {"p1.png", "p2.png"}) {
        w.beginChunk("SPRT").int16(1).string(texture).int16(1);
        w.string("BLOCK").int16(0).int16(0).int16(8).int16(8).int16(4).int16(4);
        w.endChunk();
    }
    w.beginChunk("SPRT").int16(9).endChunk();
    w.endFile();
    seed("sheet_dat", "pages.dat", w.data());

    seed("sheet_json", "texturepacker.json", R"({"frames": [
 {"filename": "gfx/QUILL.png", "frame": {"x": 0, "y": 0, "w": 16, "h": 12}, "rotated": false},
 {"filename": "gfx/PLANK.png", "frame": {"x": 0, "y": 12, "w": 32, "h": 4}, "rotated": true}],
 "meta": {"app": "http://www.texturepacker.com", "image": "sheet.png"}})");
    seed("sheet_json", "adobe.json", R"({"frames": [
 {"filename": "GREMLIN", "frame": {"x": 16, "y": 0, "w": 10, "h": 14}, "pivot": {"x": 5.5, "y": 13}},
 {"filename": "QUILL", "frame": {"x": 0, "y": 0, "w": 16, "h": 12}}],
 "meta": {"app": "Adobe Animate", "image": "sheet.png"}})");
    seed("sheet_json", "unknown-app.json", R"({"frames": [], "meta": {"app": "x", "image": "s"}})");
}

void composites() {
    // The parts name the sprites of the target's sheet "parts": a, b and c.
    chunk::ChunkWriter plain;
    plain.beginFile("PLXB").beginChunk("COMP").int16(2).int16(2);
    for (const char* name : {"cart", "flag"}) {
        plain.string(name).int16(2).string("a").int16(1).int16(2).string("b").int16(-3).int16(4);
        plain.int16(1).string("anchor").int16(0).int16(0);
    }
    plain.endChunk().endFile();
    seed("compo_dat", "plain-v2.dat", plain.data());

    chunk::ChunkWriter v1;
    v1.beginFile("PLXB").beginChunk("COMP").int16(1).int16(1).string("tower").int16(1);
    v1.string("c").int16(0).int16(-8).endChunk().endFile();
    seed("compo_dat", "plain-v1.dat", v1.data());

    chunk::ChunkWriter full;
    full.beginFile("ZWQA").beginChunk("COMP").int16(1).int16(1).string("catapult").int16(2);
    for (const char* name : {"a", "c"}) {
        full.string(name).string(std::string("id-") + name).int16(1).int16(2);
        full.float32(1).float32(-2).float32(45).boolean(true).boolean(false);
    }
    full.endChunk().endFile();
    seed("compo_dat", "full.dat", full.data());

    chunk::ChunkWriter missing;
    missing.beginFile("PLXB").beginChunk("COMP").int16(1).int16(1).string("x").int16(1);
    missing.string("no such sprite").int16(0).int16(0).endChunk().endFile();
    seed("compo_dat", "missing-part.dat", missing.data());

    seed("compo_json", "adobe.json",
         R"({"meta": {"app": "Adobe", "image": "s.png", "sheet": "parts"},
 "compo": [{"name": "cart", "sprites": [
   {"name": "a", "x": 1, "y": 2, "scale": [1, 2], "flip": [-1, 1], "angle": 30, "id": "wheel"},
   {"name": "b", "x": -4, "y": 0.5, "scale": [0.5, 0.5], "flip": [1, 1], "angle": 0, "id": "box"}]},
  {"name": "empty", "sprites": []}]})");
    seed("compo_json", "no-compo.json", R"({"meta": {"app": "Adobe", "image": "s.png"}})");
}

void font(const std::string& fontFile) {
    fonts::PackOptions options;
    options.fontFile = fontFile;
    options.pixelSize = 9;
    options.characters = U"Quill gremlin 0123456789!?\u00e4\u00f6\u00fc\u00df";
    options.textureWidth = 128;
    seed("font", "small.dat", fonts::packFont(options, "font.png").file);
    options.characters = U"A";
    options.tracking = 2;
    options.leading = 3;
    seed("font", "one-glyph.dat", fonts::packFont(options, "one.png").file);

    // Two font chunks, the second of a version the loader skips.
    chunk::ChunkWriter w;
    w.beginFile("PLXB").beginChunk("FONT").int16(2).string("f.png").int16(1).int16(0).int16(1);
    w.int32(65).int16(0).int16(0).int16(5).int16(7).int16(6).endChunk();
    w.beginChunk("FONT").int16(7).endChunk().endFile();
    seed("font", "two-chunks.dat", w.data());
}

void textGroups() {
    const texts::TextTable table = texts::parseTable(
        "id\ten_EN\tde_DE\n"
        "PLAY\tPlay\tSpielen\n"
        "WON\tLevel cleared!\\nThree stars.\tLevel geschafft!\\nDrei Sterne.\n"
        "EMPTY\t\t\n");
    seed("textgroup", "two-languages.dat", texts::writeTextGroup(table));
    seed("textgroup", "one-language.dat",
         texts::writeTextGroup(texts::parseTable("id\ten_EN\nQUIT\tQuit\n")));

    // The plain layout: a version byte, the size of the language list, the
    // list (a count byte and the names), the ids, one offset a language from
    // after its own field to its texts, and the texts.
    chunk::ChunkWriter languages;
    languages.int8(2).string("en_EN").string("fi_FI");
    chunk::ChunkWriter ids;
    ids.int16(2).string("PLAY").string("QUIT");
    chunk::ChunkWriter en, fi;
    en.string("Play").string("Quit");
    fi.string("Pelaa").string("Lopeta");
    chunk::ChunkWriter plain;
    plain.int8(1).int32(int32_t(languages.size())).bytes(languages.data().data(), languages.size());
    plain.bytes(ids.data().data(), ids.size());
    plain.int32(4).int32(int32_t(en.size()));  // after the last field: en at 4, fi after en
    plain.bytes(en.data().data(), en.size()).bytes(fi.data().data(), fi.size());
    seed("textgroup", "plain.dat", plain.data());
}

// --- audio -------------------------------------------------------------------

void le16(Bytes& b, int v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void le32(Bytes& b, uint32_t v) {
    le16(b, int(v & 0xFFFF));
    le16(b, int(v >> 16));
}

void tag(Bytes& b, const char* t) {
    b.insert(b.end(), t, t + 4);
}

// A sine tone as PCM WAV; `extra` chunks go before the data chunk.
Bytes wav(int channels, int rate, int bits, int frames, const Bytes& extra = {}) {
    Bytes pcm;
    for (int i = 0; i < frames; ++i) {
        const double s = std::sin(2 * M_PI * 440 * i / rate) * 0.5;
        for (int c = 0; c < channels; ++c) {
            if (bits == 8) {
                pcm.push_back(uint8_t(128 + s * 127));
            } else {
                le16(pcm, int(s * 32767));
            }
        }
    }
    Bytes fmt;
    le16(fmt, 1);
    le16(fmt, channels);
    le32(fmt, uint32_t(rate));
    le32(fmt, uint32_t(rate * channels * bits / 8));
    le16(fmt, channels * bits / 8);
    le16(fmt, bits);
    Bytes body;
    tag(body, "WAVE");
    tag(body, "fmt ");
    le32(body, uint32_t(fmt.size()));
    body = body + fmt + extra;
    tag(body, "data");
    le32(body, uint32_t(pcm.size()));
    body = body + pcm;
    Bytes file;
    tag(file, "RIFF");
    le32(file, uint32_t(body.size()));
    return file + body;
}

void audio() {
    seed("wav", "mono8.wav", wav(1, 8000, 8, 200));
    seed("wav", "stereo16.wav", wav(2, 22050, 16, 300));
    // A chunk of odd size is skipped by that size: a pad byte after it (as
    // RIFF writers add) hides the data chunk, and the clip is silent.
    Bytes list;
    tag(list, "LIST");
    le32(list, 5);
    list.insert(list.end(), {'I', 'N', 'F', 'O', 'x'});
    seed("wav", "odd-list.wav", wav(1, 11025, 16, 100, list));
    list.push_back(0);
    seed("wav", "odd-list-padded.wav", wav(1, 11025, 16, 100, list));
    seed("wav", "no-frames.wav", wav(2, 44100, 16, 0));
    // Longer tones for the MP3 encoder (fuzz/make_corpus.sh); not seeds.
    seed("mp3-source", "mono.wav", wav(1, 8000, 16, 2400));
    seed("mp3-source", "stereo.wav", wav(2, 22050, 16, 2300));
}

// --- texts -------------------------------------------------------------------

void paths() {
    // Flag byte 0: the rest is a path; 1: a length-prefixed folder, then a path.
    const char* const plain[] = {"scripts/level1.lua",
                                 "/usr/share/quillfire/bundle/../data/./sheet.dat",
                                 "C:\\Games\\Quillfire\\config.lua",
                                 "a//b///c/",
                                 "..",
                                 "/",
                                 "file.tar.gz",
                                 ".hidden",
                                 "levels/"};
    int n = 0;
    for (const char* p : plain) {
        seed("pathname", "path-" + std::to_string(n++), prefixed(0, bytesOf(p)));
    }
    const std::string dir = "bundle/scripts/";
    seed("pathname", "joined-0",
         prefixed(1, Bytes{uint8_t(dir.size())} + bytesOf(dir) + bytesOf("../levels/l2.lua")));
    seed("pathname", "joined-1", prefixed(1, Bytes{0} + bytesOf("/abs/path")));

    const char* const uris[] = {
        "bundle:/scripts/gamelogic.lua",
        "appdata:settings.lua",
        "file:///home/player/.local/share/quillfire/highscores.lua",
        "http://user:secret@example.org:8080/api/v1/scores?level=3&sort=desc#top",
        "https://[::1]:443/",
        "mailto:team@example.org",
        "//host/only/path",
        "relative/path?q#f",
        "#fragment",
        "scheme:",
    };
    n = 0;
    for (const char* u : uris) {
        seed("uri", "uri-" + std::to_string(n++), u);
    }
}

void json() {
    util::JSON doc;
    doc.parse(std::string(R"({"level": 3, "name": "Pebble Ridge", "stars": [1, 2.5, -3e4],
        "done": true, "best": null, "nested": {"a": {"b": []}}, "text": "tab\there \u00e9 \"q\""})"));
    const char* const texts[] = {
        R"({"a":1,"b":[1,2]})",
        "[]",
        "[1,,2]",
        R"({"a" 1})",
        "[\"\\ud83d\\ude00\", \"\\/\", 12345678901, 1.9, -0.0]",
        "{\n\t\"deep\": [[[[{\"x\": [true, false, null]}]]]]\n}",
    };
    int n = 0;
    for (const char* t : texts) {
        seed("json", "text-" + std::to_string(n), t);
        seed("lua_json", "text-" + std::to_string(n), t);
        ++n;
    }
    seed("json", "written-compact", doc.toString(false));
    seed("json", "written-pretty", doc.toString(true));
    seed("lua_json", "written-compact", doc.toString(false));
    seed("lua_json", "object-root",
         R"({"settings": {"volume": 0.5, "muted": false}, "list": [1, "two"]})");
}

void utf8() {
    // First byte: the encoding (value % 6: ASCII, UTF-8, UTF-16BE, UTF-16LE,
    // UTF-32BE, UTF-32LE) and the room the target encodes into (value / 6 % 6).
    const std::string text = "Quill \xC3\xBC\xC3\x9F \xE2\x80\x8B \xE6\xBC\xA2 \xF0\x9F\x90\xA6";
    seed("utf8", "utf8", prefixed(1 + 6 * 4, bytesOf(text)));
    seed("utf8", "utf8-small-room", prefixed(1 + 6 * 2, bytesOf(text)));
    seed("utf8", "utf8-broken",
         prefixed(1 + 6 * 4, bytesOf("a\xC3"
                                     "b\xE2\x80"
                                     "c\xF8\x80\x80\x80\x80\xED\xA0\x80\xC0\xAF")));
    seed("utf8", "ascii", prefixed(0 + 6 * 1, bytesOf("plain text \x80\xFF")));
    seed("utf8", "utf16le",
         prefixed(3 + 6 * 4,
                  Bytes{'Q', 0, 0xFC, 0, 0x3D, 0xD8, 0x26, 0xDC, 0x00, 0xDC, 0x00, 0xD8}));
    seed("utf8", "utf16be", prefixed(2 + 6 * 4, Bytes{0, 'Q', 0xD8, 0x3D, 0xDC, 0x26, 0xD8, 0x00}));
    seed("utf8", "utf32le",
         prefixed(5 + 6 * 4,
                  Bytes{0x26, 0xF4, 0x01, 0, 0xFF, 0xFF, 0x10, 0, 0, 0, 0x11, 0, 'A', 0, 0, 0}));
    seed("utf8", "utf32be", prefixed(4 + 6 * 4, Bytes{0, 0x01, 0xF4, 0x26, 0, 0, 0, 'A'}));
}

void clipText() {
    // 16 glyph widths (by code point % 16), the tracking, the width as 16
    // bits (little-endian; the top bit makes it negative), then the text.
    Bytes widths{6, 7, 5, 8, 6, 6, 4, 9, 6, 7, 5, 3, 6, 6, 7, 8, 1};
    const char* const texts[] = {
        "Level cleared! Three stars for a clean shot.",
        u8"Drei Sterne \u2013 gut gemacht!\nN\u00e4chstes Level?",
        "Gremlin-proof stone-and-wood fortifications",
        "Onewordwithoutanybreaksatallfromstarttoend",
        "zero\xE2\x80\x8Bwidth\xE2\x80\x8Bspaces\xE2\x80\x8Bhere",
        "a\n\nb",
        "   leading and trailing   ",
    };
    int n = 0;
    for (const char* t : texts) {
        const int width = n == 3 ? 30 : 90 + 10 * n;
        seed("cliptext", "text-" + std::to_string(n++),
             widths + Bytes{uint8_t(width), uint8_t(width >> 8)} + bytesOf(t));
    }
    seed("cliptext", "zero-width", widths + Bytes{0, 0} + bytesOf("nothing fits"));
    seed("cliptext", "negative-width", widths + Bytes{5, 0x80} + bytesOf("negative"));
}

void dataInput() {
    // A flag byte (copy the data or not), the number of reads, each read as
    // an operation byte (% 11) and a 16-bit argument, then the data.
    chunk::ChunkWriter data;
    data.int8(-5).boolean(true).int16(-2).int32(123456789).float32(1.5f);
    data.int32(0x40091EB8).int32(0x51EB851F);  // the double 3.14
    data.bytes("fixed", 5).string("Quill").string("text").int16(-1).bytes("rest", 4);
    const std::vector<std::pair<int, int>> reads{{0, 0}, {1, 0}, {2, 0},  {3, 0}, {4, 0}, {5, 0},
                                                 {6, 5}, {7, 0}, {8, 16}, {7, 0}, {9, 2}, {10, 8}};
    Bytes script{0, uint8_t(reads.size())};
    for (const auto& r : reads) {
        script.push_back(uint8_t(r.first));
        script.push_back(uint8_t(r.second));
        script.push_back(uint8_t(r.second >> 8));
    }
    seed("datainput", "every-read", script + data.data());
    script[0] = 1;
    seed("datainput", "every-read-copied", script + data.data());
    seed("datainput", "past-the-end", Bytes{0, 3, 3, 0, 0, 5, 0, 0, 8, 2, 0} + Bytes{0, 9, 'a'});
}

void serializer() {
    // The input drives a table builder (fuzz/targets/lua_serializer.cpp): an
    // operation byte (% 6) and its arguments, repeated. Random programs of it
    // from a fixed seed, and one by hand: a named string, a nested list with a
    // number and a cycle back to the top.
    seed("lua_serializer", "by-hand",
         Bytes{0, 0, 2,    0,    4, 'n', 'a', 'm', 'e',  // key "score" = "name"
               3, 0, 9,                                  // nested table under "level"
               2, 2, 0x10, 0x00,                         // append 16 - 1000
               5, 0, 0,    0,                            // key "a" = the top table
               4});
    std::mt19937 random(18);
    for (int n = 0; n < 6; ++n) {
        Bytes program(size_t(16 + 24 * n));
        for (uint8_t& b : program) {
            b = uint8_t(random());
        }
        seed("lua_serializer", "random-" + std::to_string(n), program);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fuzz_make_corpus OUT_DIR FONT_FILE\n";
        return 2;
    }
    g_out = argv[1];
    try {
        archives();
        sealed();
        registry();
        sheets();
        composites();
        font(argv[2]);
        textGroups();
        audio();
        paths();
        json();
        utf8();
        clipText();
        dataInput();
        serializer();
    } catch (const std::exception& e) {
        std::cerr << "fuzz_make_corpus: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
