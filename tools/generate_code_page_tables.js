#!/usr/bin/env node
// Writes the decoder's own code page tables and the reference its tests compare against,
// from the Windows code page tables published as data in the npm package "codepage"
// (SheetJS, Apache-2.0).
//
//   curl -sL <tarball of codepage 1.15.0> -o /tmp/codepage.tgz   (outside the repository)
//   mkdir /tmp/codepage && tar xzf /tmp/codepage.tgz -C /tmp/codepage
//   node tools/generate_code_page_tables.js /tmp/codepage/package
//
// Output, both committed:
//   src/decode/code_page_table_data.cpp        tables of the pages that the libraries misread
//   tests/decode/fixtures/windows_tables.tsv   the package's decoding of every page of the
//                                              encoding list that it has a table for
// Run by hand when the package or the list of pages changes; the build never runs it.
'use strict';

const fs = require('fs');
const path = require('path');

// Pages read through the tables generated here: the libraries have no converter for the
// first group, and read characters of the others unlike the Windows tables (other
// characters, or none where the table has one).
const kTablePages = [
    // No converter in ICU or glibc.
    10001, 10002, 10004, 10005, 10010, 10021, 10082, 20000, 20001, 20002, 20003, 20004, 20005,
    20833, 20924, 21027, 29001,
    // Single-byte pages that the libraries misread.
    708, 720, 875, 1026, 10000, 10006, 10007, 10017, 10079, 10081, 20105, 20261, 20269, 20420,
    20423, 20880, 20905, 21866, 38598,
    // Double-byte pages that the libraries misread.
    1361, 10003, 20932, 20949, 51949,
];

// Pages of the list that the package knows only as an algorithm, or whose table does not
// describe a byte-per-character reading: no reference for them.
const kNoReference = new Set([1200, 1201, 20127, 65000, 65001]);

const kReplacement = 0xfffd;

function listedCodePages(root) {
    const source = fs.readFileSync(path.join(root, 'src/decode/code_page_list.cpp'), 'utf8');
    return [...source.matchAll(/\{(\d+), "/g)].map((m) => Number(m[1]));
}

// The package's decoding of one byte sequence as UTF-16 units; null where it has none.
function decodeWith(codepage, cp, bytes) {
    let text;
    try {
        text = codepage.utils.decode(cp, bytes);
    } catch (error) {
        return null;
    }
    const units = [...text].flatMap((ch) => {
        const u = [];
        for (let i = 0; i < ch.length; ++i) u.push(ch.charCodeAt(i));
        return u;
    });
    // Its fast path for 932, 936, 949 and 950 gives U+FDFF where the others give U+FFFD.
    if (units.length === 0 || units.includes(kReplacement) || units.includes(0xfdff)) return null;
    return units;
}

// The package's data gives bytes 00 and 01 of many pages the character of byte FF (or
// nothing where FF has none); on every Windows page they are the controls U+0000 and U+0001.
function fixFirstControls(single) {
    const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
    if (same(single[0], single[0xff]) && same(single[1], single[0xff])) {
        single[0] = [0];
        single[1] = [1];
    }
    return single;
}

const definedIn = (dec) => (i) => dec[i] !== undefined && dec[i] !== '' && dec[i] !== '\ufffd';

// What the package's decoder reads for every single byte, and for every pair that starts
// with one of its lead bytes: the reference the tests compare the decoder with.
function pageDecoding(codepage, cp) {
    const defined = definedIn(codepage[cp].dec);
    const single = [];
    for (let b = 0; b < 256; ++b) single.push(defined(b) ? decodeWith(codepage, cp, [b]) : null);
    const rows = new Map();
    for (let lead = 1; lead < 256; ++lead) {
        let hasPairs = false;
        for (let t = 0; t < 256 && !hasPairs; ++t) hasPairs = defined((lead << 8) | t);
        if (!hasPairs) continue;
        const row = [];
        for (let t = 0; t < 256; ++t) row.push(decodeWith(codepage, cp, [lead, t]));
        rows.set(lead, row);
    }
    return {single: fixFirstControls(single), rows};
}

// The package's data itself, byte and pair to character, without its decoder: what our
// tables are made of, so that the tests check them against the decoder's reading.
function pageData(codepage, cp) {
    const dec = codepage[cp].dec;
    const defined = definedIn(dec);
    const units = (text) => [...text].map((ch) => ch.charCodeAt(0));
    const single = [];
    for (let b = 0; b < 256; ++b) single.push(defined(b) ? units(dec[b]) : null);
    const rows = new Map();
    for (let lead = 1; lead < 256; ++lead) {
        const row = [];
        for (let t = 0; t < 256; ++t) row.push(defined((lead << 8) | t) ? units(dec[(lead << 8) | t]) : null);
        if (row.some((e) => e !== null)) rows.set(lead, row);
    }
    return {single: fixFirstControls(single), rows};
}

// FNV-1a over the units of each entry, U+FFFD for an entry without a character, each entry
// closed by U+FFFF; the decoder tests compute the same.
function rowHash(row) {
    let hash = 0xcbf29ce484222325n;
    const prime = 0x100000001b3n;
    const mask = 0xffffffffffffffffn;
    const add = (unit) => {
        for (const byte of [unit & 0xff, unit >> 8]) {
            hash ^= BigInt(byte);
            hash = (hash * prime) & mask;
        }
    };
    for (const entry of row) {
        for (const unit of entry ?? [kReplacement]) add(unit);
        add(0xffff);
    }
    return hash.toString(16).padStart(16, '0');
}

const hex4 = (u) => u.toString(16).toUpperCase().padStart(4, '0');

function referenceLine(cp, decoding) {
    const single = decoding.single.map((e) => (e ? e.map(hex4).join('.') : '-')).join(' ');
    const rows = [...decoding.rows].map(
        ([lead, row]) => `${lead.toString(16).toUpperCase().padStart(2, '0')}:${rowHash(row)}`);
    return `${cp}\t${single}\t${rows.join(' ')}`;
}

// Characters that a reader of the generated source sees as they are; controls, private use,
// invisible and replacement characters are escaped.
function readable(u) {
    if (u >= 0x20 && u < 0x7f) return u !== 0x22 && u !== 0x5c && u !== 0x3f;
    if (u < 0xa1 || u === 0xad || (u >= 0x2000 && u <= 0x206f)) return false;
    if (u >= 0xd800 && u <= 0xf8ff) return false;
    return !(u >= 0xfe00 && u <= 0xfe0f) && u !== 0xfeff && u < 0xfff0;
}

function literal(units) {
    let out = 'u"';
    for (const u of units) out += readable(u) ? String.fromCharCode(u) : `\\u${hex4(u)}`;
    return out + '"';
}

function tableSource(cp, decoding) {
    const name = `k${cp}`;
    const singles = decoding.single.map((e, b) => {
        if (e === null || decoding.rows.has(b)) return kReplacement;
        if (e.length !== 1) throw new Error(`${cp}: byte ${b} reads as ${e.length} units`);
        return e[0];
    });
    for (const b of decoding.rows.keys())
        if (decoding.single[b] !== null) throw new Error(`${cp}: lead byte ${b} also reads alone`);
    const lines = [];
    lines.push(`constexpr std::u16string_view ${name}Single =`);
    for (let b = 0; b < 256; b += 32) lines.push(`    ${literal(singles.slice(b, b + 32))}`);
    lines[lines.length - 1] += 'sv;';
    // Bytes without a character between the first and the last lead byte are lead bytes of
    // undefined rows (user-defined areas): they take their trail byte with them as well.
    const leads = [...decoding.rows.keys()];
    const pairRows = new Map(decoding.rows);
    for (let b = Math.min(...leads); b < Math.max(...leads); ++b)
        if (singles[b] === kReplacement && !pairRows.has(b)) pairRows.set(b, new Array(256).fill(null));
    const trails = [0n, 0n, 0n, 0n];
    const rows = [];
    for (const [lead, row] of [...pairRows].sort((a, b) => a[0] - b[0])) {
        const units = row.map((e) => {
            if (e === null) return kReplacement;
            if (e.length !== 1) throw new Error(`${cp}: pair ${lead} reads as ${e.length} units`);
            return e[0];
        });
        const first = Math.max(0, units.findIndex((u) => u !== kReplacement));
        let last = 255;
        while (last >= first && units[last] === kReplacement) --last;
        units.forEach((u, t) => {
            if (u !== kReplacement) trails[t >> 6] |= 1n << BigInt(t & 63);
        });
        rows.push(`    {0x${lead.toString(16).toUpperCase()}, 0x${first.toString(16).toUpperCase()}, ` +
                  `${literal(units.slice(first, last + 1))}sv},`);
    }
    if (rows.length > 0) {
        lines.push(`constexpr std::array ${name}Rows = std::to_array<CodePageTable::Row>({`);
        lines.push(...rows);
        lines.push('});');
    }
    const trailText = trails.map((t) => `0x${t.toString(16).toUpperCase()}u`).join(', ');
    const entry = `    {${cp}, ${name}Single, ${rows.length > 0 ? `${name}Rows` : '{}'}, {${trailText}}},`;
    return {lines, entry};
}

function main() {
    const packageDir = process.argv[2];
    if (!packageDir) {
        console.error('usage: node tools/generate_code_page_tables.js <unpacked codepage package>');
        process.exit(2);
    }
    const codepage = require(path.resolve(packageDir, 'cputils.js'));
    const version = JSON.parse(fs.readFileSync(path.join(packageDir, 'package.json'), 'utf8')).version;
    const root = path.resolve(__dirname, '..');

    const reference = [`# The Windows decoding of each page of the encoding list, from the npm package`,
                       `# "codepage" ${version} (Apache-2.0), written by tools/generate_code_page_tables.js.`,
                       `# page <TAB> 256 single bytes (units, or - for none) <TAB> lead:FNV-1a of its row`];
    const decodings = new Map();
    for (const cp of listedCodePages(root)) {
        if (!codepage[cp] || kNoReference.has(cp)) continue;
        const decoding = pageDecoding(codepage, cp);
        decodings.set(cp, decoding);
        reference.push(referenceLine(cp, decoding));
    }
    fs.writeFileSync(path.join(root, 'tests/decode/fixtures/windows_tables.tsv'),
                     reference.join('\n') + '\n');

    const out = [
        `// Generated by tools/generate_code_page_tables.js from the Windows code page tables of the`,
        `// npm package "codepage" ${version} (SheetJS, Apache-2.0; its licence is in`,
        `// code_page_table_data.LICENSE). Do not edit.`,
        '// clang-format off',
        '',
        '#include "decode/code_page_table.h"',
        '',
        '#include <array>',
        '',
        'namespace zunvelo::decode {',
        'namespace {',
        '',
        'using namespace std::literals;',
        '',
    ];
    const entries = [];
    const written = new Map();  // a page's decoding as JSON -> the page whose data holds it
    for (const cp of [...kTablePages].sort((a, b) => a - b)) {
        if (!decodings.has(cp)) throw new Error(`${cp}: no table in the package`);
        const decoding = pageData(codepage, cp);
        const {lines, entry} = tableSource(cp, decoding);
        const key = JSON.stringify([decoding.single, [...decoding.rows]]);
        const same = written.get(key);
        if (same === undefined) {
            written.set(key, cp);
            out.push(...lines, '');
            entries.push(entry);
        } else {  // pages with equal tables share one copy of the data
            entries.push(entry.replaceAll(`k${cp}`, `k${same}`));
        }
    }
    out.push('}  // namespace', '');
    out.push('// By page number.');
    out.push('constexpr std::array kCodePageTables = std::to_array<CodePageTable>({');
    out.push(...entries);
    out.push('});', '');
    out.push('std::span<const CodePageTable> codePageTables() { return kCodePageTables; }', '');
    out.push('}  // namespace zunvelo::decode', '');
    fs.writeFileSync(path.join(root, 'src/decode/code_page_table_data.cpp'), out.join('\n'));
    console.log(`${entries.length} tables, ${decodings.size} reference pages`);
}

main();
