/*
 * Supplies the help text as one fixed string. It keeps no state and takes no options, so each call
 * gives the same text. The completion writer passes the result to completionScript() together with
 * its template, so the wording and layout here are input to a build step as well as something a
 * user reads. The text also describes report lines, JSON records, defaults and exit statuses that
 * other code produces, and nothing here checks that the two agree.
 */
#include "cli/usage_text.h"

namespace zunvelo::cli {

// A change to the described behaviour needs a matching edit here. The report section mirrors
// reportLine(): the count and details appear only when anySubstituted() holds, and the details are
// left out when they are empty. With replaced 0, bestFit 0 and nearest 40, such a file prints 'o',
// its path, 0 and "nearest 40", parted by tabs, so a count of 0 can still be followed by details.
// The --detect entry mirrors detectionLine(), which falls back to the 'x' report line for a failed
// file. The limits on "path" records mirror checkRecordPath(), which refuses each path unless a
// folder or any file is allowed.
std::string usageText() {
    // In a raw string, line breaks, quotation marks and backslashes stand as typed, so the JSON
    // samples need no escapes and each space of indentation is printed. The literal ends at the
    // first closing parenthesis directly followed by a quotation mark; text that needs that pair
    // calls for a custom delimiter. A sample such as ("best-fit N", "nearest N") is no problem, as
    // its quotation mark comes before the parenthesis. The text starts right after the opening
    // parenthesis, so no empty line comes first, and the closing one on its own line leaves a
    // final line feed.
    return R"(Usage: zunvelo-cli [options] FILE...
       zunvelo-cli [options] --jsonl [--jsonl-elements] < records.jsonl > formatted.jsonl
Formats each FILE and writes 'name.整形済.ext' beside it (Shift-JIS, CR LF), with the
rules the window saved last, the built-in rules (--defaults), those of a rule set
file (--settings) or a ready rule set (--preset); --rule and --use change them for this
run. FILE '-' reads standard input.
A PDF is read by its text layer and gives 'name.整形済.txt'.

Options:
  --defaults, --no-saved-settings
                           start from the built-in rules instead of the saved ones
  --settings FILE          start from the rule set of FILE (the INI form the window
                           saves: sections Mode and Content...Sentence)
  --preset NAME            start from a ready rule set for a common layout
  --list-presets           print the ready rule sets' names and what each is for
  --mode normal|extended   normal: one element per line; extended: tag, tab, text
  --keep-paragraphs        also end an element where the text shows a paragraph end
                           (empty lines, a short last line, an indented or listed
                           first line); where the text shows its pages (page breaks,
                           form feeds, page numbers that count up), page numbers and
                           running headers no rule takes become elements of their own
  --latin-words            join Latin-script words with a space and take out hyphens
                           that only split a word at a line's end; Japanese is joined
                           as before
  --no-keep-paragraphs, --no-latin-words
                           turn either off; both are on for a PDF, whose pages show
                           its columns, paragraphs, running heads, footnotes, headings
                           and captions (in extended mode, the kinds no rule gives)
  --join-japanese-spaces, --no-join-japanese-spaces
                           take out the spaces between two Japanese characters of a
                           line, or keep them (default: out for a PDF and with
                           --latin-words)
  --use KIND=1|0           use or ignore one kind (repeatable; KIND as Content...Sentence)
  --rule KIND=PATTERN      the kind's regular expression (repeatable; empty keeps it)
  --encoding CODEPAGE      input code page from the list, or auto (default, 50001); the
                           names of --output-encoding (utf-8, cp932, ...) too
  --output-encoding ENC    932 (default, also cp932, shift_jis) or 65001 (utf-8)
  --nearest-characters, --no-nearest-characters
                           write a character the output cannot hold as the nearest
                           ones (bullets as ・, ligatures and italic letters of
                           mathematics as plain letters, radicals as their kanji,
                           invisible joiners left out) or as '?' (default: nearest for
                           a PDF; UTF-8 changes only the compatibility forms and the
                           invisible ones)
  --detect                 write nothing; print the code page detection chooses (PDF for
                           a PDF) and the path
  -o PATH                  with one FILE: write the formatted text to PATH ('-': standard
                           output; the report line then goes to standard error)
  -j N                     format N files at a time (default: the number of cores,
                           at most 4)
  --max-input-size N       refuse an input of more than N bytes (K, M, G: 1024-fold;
                           default: a twentieth of the machine's memory, so that a
                           run at the limit fits in half of it; files formatted at once
                           share the limit)
  --jsonl                  read JSON Lines records on standard input, write one record
                           per input record on standard output, in input order
  --jsonl-elements         with --jsonl: list each record's elements as well
  --propose KIND           print a rule for KIND that takes the lines of --lines and
                           none of --not-lines, then the numbers of the lines it takes,
                           instead of formatting (one FILE)
  --lines LINES            1-based input lines of KIND such as 3,17,40, for --propose
                           (repeatable)
  --not-lines LINES        1-based input lines that are not of KIND (repeatable)
  --paths-under DIR        with --jsonl: read "path" records that name a regular file
                           below DIR (links resolved); others get "x"
  --allow-paths            with --jsonl: read "path" records that name any regular file
  --explain                write no formatted file; instead print, for every input line,
                           one JSON object on standard output (report lines go to
                           standard error): {"line": N, "page": N, "kind": "Section",
                           "by": "rule", "element": N, "text": "..."}
  --help, --version

Report: one line per FILE in argument order: 'o<TAB>path[<TAB>replaced<TAB>details]' or
'x<TAB>path<TAB>reason'. "replaced" counts the characters written as '?'; "details"
names the most frequent of them (• U+2022 ×3) and counts those written as a close
character ("best-fit N", "nearest N"). Exit status: 0 all 'o', 1 some 'x', 2 usage error;
130 or 143 after Ctrl+C or SIGTERM, which drop the file in hand ('x ... cancelled' for it
and the files after it) and keep the files done.

Records (--jsonl): each input line is {"id": ..., "text": "..."} (text already decoded)
or {"id": ..., "path": "..."} (a file, read as FILE is read, only with --paths-under or
--allow-paths; never a pipe, a device or a file under /proc or /sys); empty lines are
skipped.
Each output line is {"id": ..., "mark": "o", "text": "...", "codePage": N, "replaced": N}
or {"id": ..., "mark": "x", "codePage": N, "reason": "..."}: "text" is the formatted
file's text (CR LF after each element), "replaced" the characters that cp932 lacks
("replacedCharacters" [{"char": "•", "code": "U+2022", "count": 3}, ...] names them,
"bestFit" and "nearest" count those written as a close character),
("codePage" is 0 for a PDF, which gets "pdfPages": N),
"elements" [{"kind": "Section", "text": "..."}, ...] with --jsonl-elements ("kind" ""
for running text). "id" and other fields of the record come back untouched; a line that
is no record gets "x" with its line number, and so does a line longer than
--max-input-size. -j N formats N records at a time. A record with "explain": true also
gets "lines": [...], the objects --explain prints.

Explain (--explain, "explain": true): "line" counts from 1, empty lines too; "page" (from
1) only for a PDF; "kind" the section name of the kind that took the line, "" for none;
"element" the line of the formatted text (from 0) that holds the line's start, null for
a line that leaves no trace; "file" the FILE, when several are given; "by" tells what
decided:
  rule       the rule of "kind" took the line
  paragraph  --keep-paragraphs began an element with it; "reason" says why:
             empty-lines, previous-line-ends (the line before was short or a heading)
             or line-starts (an indent, a bullet, a list number, a heading)
  page       a fact of the page: a running header or footer, or a page number
  join       it joins the running text before it
  empty      nothing of it reaches the formatted text (an empty or blank line)
)";
}

}  // namespace zunvelo::cli
