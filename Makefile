# The two everyday commands: `make test` and `make run`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build test run bench screenshot install clean

deps:
	@bash tools/install-deps.sh

configure: deps
	cmake --preset default

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	$(BUILD)/src/app/zunvelo

bench: build
	bash bench/run-benchmarks.sh $(BUILD)

screenshot: build
	bash tools/screenshot.sh $(BUILD)

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD)
