# The two everyday commands: `make test` and `make run`, as a normal user or as root.
# Only installing missing packages asks for root (through sudo); everything else runs as
# the user. `.ci/run` runs the format check, `make test WERROR=ON`, `make tidy`,
# `make package`, `make sanitize`, `make tsan` and `make fuzz`.
BUILD ?= build
JOBS ?= $(shell nproc)
# ON turns compiler warnings into errors in the default build.
WERROR ?= OFF
# The configure preset of $(BUILD): "ci" is the default without debug information.
PRESET ?= default
# Root's own commands need no sudo.
SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: deps configure build test run bench eval-reflow screenshot install package format \
	format-check tidy sanitize tsan fuzz windows clean

deps:
	@bash tools/install-deps.sh

configure: deps
	cmake --preset $(PRESET) -DZUNVELO_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	$(BUILD)/src/app/zunvelo

bench: build
	bash bench/run-benchmarks.sh $(BUILD)

# How well running text is reflowed: real English and Japanese texts typeset to PDF, their
# text extracted and formatted in each configuration of the reflow options, and scored
# against the known paragraphs (bench/reflow-eval). Never part of make test.
eval-reflow: configure
	@bash tools/install-deps.sh tools/bench-packages.txt
	cmake --build $(BUILD) --target zunvelo-cli -j $(JOBS)
	python3 bench/reflow-eval/run-eval.py $(BUILD)
	python3 bench/reflow-eval/real-documents.py $(BUILD)/real-pdfs
	python3 bench/reflow-eval/page-eval.py $(BUILD) --real $(BUILD)/real-pdfs

screenshot: build
	bash tools/screenshot.sh $(BUILD)

# Into /usr/local; the build itself stays the user's.
install: build
	$(SUDO) cmake --install $(BUILD)

# The Debian package $(BUILD)/zunvelo_<version>_<arch>.deb, for `sudo apt-get install ./...`.
package: build
	cd $(BUILD) && cpack -G DEB

format: configure
	cmake --build $(BUILD) --target format

# Fails, naming the files, when something under src/, tests/ or bench/ is not formatted.
format-check: configure
	cmake --build $(BUILD) --target format-check

# clang-tidy (.clang-tidy) over the project's own sources in compile_commands.json, in
# parallel. The build comes first: the window's sources need their generated headers.
tidy: build
	bash tools/run-tidy.sh $(BUILD) $(JOBS)

# AddressSanitizer + UBSan in build-asan, built by clang together with the fuzz targets
# (one build for both); the sanitizer options live in the "asan" test preset.
sanitize: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# ThreadSanitizer in build-tsan, over the suites that run threads: the ordered work and the
# batches and streams built on it, the classifier's workers and the sentences split on
# them, the thread that closes replaced files (every formatted write), PDF pages read in
# parallel, whole runs of zunvelo-cli and the window's intake. The rest run on one thread, where it has nothing to
# find; TSAN_TESTS=. runs them all. A new suite that starts threads joins the list. Its
# options live in the "tsan" test preset.
TSAN_TESTS := ^(OrderedWork|ClassifyText|SplitSentences|Texts/ClassifyTextTest|WriteFormattedBytes|FormattedFileTest|UnnamedTemporaryTest|Pages/ThreadedConversionTest|PdfTextReaderThreadsTest|FileReadingTest|FormattingRunTest|PdfRunTest|StoppedRunTest|LineFates|OrderedBatch|OrderedStream|InputBudget|GuardedRun|CliEndToEnd|JsonlEndToEnd|ExplainEndToEnd)[.]|^app_tests$$
TSAN_TARGETS := platform_tests engine_tests decode_tests run_tests cli_tests app_tests
tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS) $(if $(filter .,$(TSAN_TESTS)),,--target $(TSAN_TARGETS))
	ctest --preset tsan -j $(JOBS) -R '$(TSAN_TESTS)'

# libFuzzer targets (clang, AddressSanitizer + UBSan in build-asan), FUZZ_SECONDS each.
FUZZ_SECONDS ?= 60
FUZZERS := decoder pattern_search sentence_split cp932_writer pdf_text page_layout reflow json_record
fuzz: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS) --target $(FUZZERS:%=%_fuzzer)
	bash tools/run-fuzzers.sh build-asan $(FUZZ_SECONDS) $(FUZZERS)

# zunvelo.exe and zunvelo-cli.exe for 64-bit Windows, cross-built with MinGW-w64 in
# build-windows, their tests run under Wine, and the installer and the zip made there. The
# libraries they need are built from Debian's source packages once, into a folder outside
# the clone (~/.cache/zunvelo-windows), and reused while their recipe stays the same.
WINDOWS_JOBS ?= 4
windows:
	@bash tools/install-deps.sh
	@bash tools/install-deps.sh tools/windows-packages.txt
	JOBS=$(WINDOWS_JOBS) WERROR=$(WERROR) bash tools/windows/build.sh

clean:
	rm -rf $(BUILD) build-asan build-tsan build-windows
