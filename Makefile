# make run / make test install what is missing (scripts/setup.sh), build, and run.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

FUZZ_SECONDS ?= 20

.PHONY: setup build build-asan run test test-normal test-asan test-tsan test-fuzz fuzz bench service art-sheet clean format

setup:
	@bash scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

build-asan: setup
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DPOLLORA_SANITIZE=ON $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found: try '$(BUILD)/src/pollora --headless --screenshots DIR' (see README)."; \
	else $(BUILD)/src/pollora $(ARGS); fi

test: test-normal test-asan test-tsan test-fuzz

test-normal: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# ThreadSanitizer on the tests whose work crosses threads: the runtime's worker, the
# downloads parsed and written on it and the favourites written there. Only their executables
# are built.
TSAN_TESTS = RuntimeWorker|Downloads|ScrHome|LoadingScene|ServiceTest|ScrFavourite|FavouritesFile
test-tsan: setup
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOLLORA_TSAN=ON $(CMAKE_ARGS)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target engine_tests app_tests app_service_tests
	cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tests/tsan.supp" ctest --output-on-failure -j $(JOBS) -R '^($(TSAN_TESTS))\.'

# The fuzz targets side by side: FUZZ_SECONDS each with `make fuzz`, a minute each in `make test`.
fuzz: setup
	JOBS=$(JOBS) bash scripts/fuzz.sh $(FUZZ_SECONDS)

test-fuzz: setup
	JOBS=$(JOBS) bash scripts/fuzz.sh 60

bench: build
	$(BUILD)/bench/pollora_bench $(ARGS)

service: build
	$(BUILD)/tools/result_service/result_service $(ARGS)

art-sheet: build
	cmake --build $(BUILD) --target art-sheet
	@echo "contact sheet: $(BUILD)/art-sheet.png"

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# The README's pictures (docs/screenshots): make them again whenever a screen changes.
.PHONY: screenshots
screenshots: build
	bash scripts/screenshots.sh $(BUILD)/src/pollora docs/screenshots

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) build-fuzz
