# make run / make test install what is missing (scripts/setup.sh), build, and run.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

FUZZ_SECONDS ?= 600

# The python that runs the tools and web checks: Debian's when there is one (it has the
# packages setup installs: fonttools, PIL, websocket), else the first on PATH.
PYTHON ?= $(firstword $(wildcard /usr/bin/python3) $(shell command -v python3))

.PHONY: setup build build-asan run test test-fast test-normal test-asan test-tsan test-fuzz fuzz bench service art-sheet clean format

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

# The inner loop: every test but the slow shards (random walks, kills), on the normal build only.
test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE slow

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

# The fuzz targets side by side: FUZZ_SECONDS each with `make fuzz` (ten minutes, long enough for
# a fuzzer to reach the readers' depth limits from small inputs), a minute each in `make test`.
fuzz: setup
	JOBS=$(JOBS) bash scripts/fuzz.sh $(FUZZ_SECONDS)

test-fuzz: setup
	JOBS=$(JOBS) bash scripts/fuzz.sh 60

bench: build
	$(BUILD)/bench/pollora_bench $(ARGS)

service: build
	$(BUILD)/tools/result_service/result_service $(ARGS)

# The browser site: the app (make web-site) and the six result lists as static files, served by
# deploy/nginx.conf. DATA is the service's data folder (default: the lists the app ships).
SITE ?= build-site
DATA ?=
.PHONY: export-lists web-site serve-site load-test
export-lists: build
	$(BUILD)/tools/result_service/result_service --export $(SITE) $(if $(DATA),--data $(DATA))

# The web build made into the site: its files under v/HASH/, the page, manifest, icons, worker.
web-site: web
	$(PYTHON) scripts/web_site.py $(WEB_BUILD) $(SITE)

# The site on http://LISTEN/ with deploy/nginx.conf, in the foreground.
LISTEN ?= 127.0.0.1:8080
serve-site: web-site export-lists
	bash scripts/serve-site.sh $(SITE) $(LISTEN)

# The site in headless Chromium through nginx: lists downloaded, an offline start from the
# service worker on the stored lists and favourite, a second build at the next start. SITE_APP
# fixture runs it on a stand-in build (tests/web/fixture) when there is no web build.
SITE_APP ?= pollora
SITE_CHECK = $(PYTHON) tests/web/site_check.py \
  --service $(BUILD)/tools/result_service/result_service --seeds $(BUILD)/resources \
  --out $(BUILD)/web-site-test
.PHONY: web-site-test
web-site-test: $(if $(filter fixture,$(SITE_APP)),,web) build
	$(SITE_CHECK) --app $(SITE_APP) \
	  --build $(if $(filter fixture,$(SITE_APP)),tests/web/fixture,$(WEB_BUILD))

# A bounded burst at the six lists on loopback (REQUESTS, CONNECTIONS, THREADS, WORKERS).
load-test: build
	bash scripts/load-test.sh $(BUILD)/tools/result_service/result_service $(DATA)

art-sheet: build
	cmake --build $(BUILD) --target art-sheet
	@echo "contact sheet: $(BUILD)/art-sheet.png"

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# The README's pictures (docs/screenshots): make them again whenever a screen changes.
.PHONY: screenshots screenshots-update
screenshots: build
	bash scripts/screenshots.sh $(BUILD)/src/pollora docs/screenshots

# The pictures that the picture test compares with (tests/pictures): store them anew when a
# change to a screen is meant, then look at them before committing.
screenshots-update: build
	cd $(BUILD) && POLLORA_UPDATE_PICTURES=1 ctest -j $(JOBS) -R '^Devices/Pictures\.' --output-on-failure
	git status --short tests/pictures

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) build-fuzz

# The browser build (emscripten): the page in build-web/ (see README). Its libraries are built
# once from Debian's source packages into WEB_DEPS.
WEB_BUILD  ?= build-web
WEB_CMAKE  ?= build-web-cmake
WEB_DEPS   ?= $(HOME)/.cache/pollora-web-deps
WEB_RESULT_BASE ?=
WEB_ENV = NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=$(PYTHON)
# Optimised for size: 3 % less wasm than -O3 and no slower a frame (make web-bench --burst).
WEB_OPT ?= -Oz

.PHONY: setup-web web web-test web-bench
setup-web: setup
	@bash scripts/setup-web.sh
	@JOBS=$(JOBS) $(WEB_ENV) bash scripts/web-deps.sh $(WEB_DEPS)

web: setup-web
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_CMAKE) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS_RELEASE="$(WEB_OPT) -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="$(WEB_OPT) -DNDEBUG" \
	  -DCMAKE_FIND_ROOT_PATH=$(WEB_DEPS) -DCMAKE_PREFIX_PATH=$(WEB_DEPS) \
	  -DPOLLORA_RESULT_BASE="$(WEB_RESULT_BASE)" -DPOLLORA_WEB_OUT=$(CURDIR)/$(WEB_BUILD)
	$(WEB_ENV) cmake --build $(WEB_CMAKE) -j $(JOBS) --target pollora_web

# The site as a phone on a mobile network meets it (nginx, Chromium at 390 x 844 x 3, the page
# and its worker throttled): first and second visits and an offline start, medians of five;
# BENCH_ARGS=--burst for the lucky pick's frames and draw calls in WebGL instead.
BENCH_ARGS ?=
web-bench: web build
	$(PYTHON) tests/web/web_bench.py --build $(WEB_BUILD) \
	  --service $(BUILD)/tools/result_service/result_service --out build-web-bench $(BENCH_ARGS)

# The page in Chromium, WebKit and Firefox beside the native build: pictures, the stored picture
# set, a favourite across a reload, the downloads, the console, and the time to the first frames
# (build-web-test/); then the site through nginx. The site is checked even when the page's
# checks failed, and the target fails if either did. WEB_TEST_ARGS passes options to
# tests/web/web_test.py, e.g. WEB_TEST_ARGS="--engines chromium --pictures en".
web-test: web build
	@status=0; $(PYTHON) tests/web/web_test.py --site $(WEB_BUILD) \
	  --native $(BUILD)/src/pollora --service $(BUILD)/tools/result_service/result_service \
	  --out build-web-test $(WEB_TEST_ARGS) || status=$$?; \
	$(PYTHON) tests/web/page_check.py --site $(WEB_BUILD) --native $(BUILD)/src/pollora \
	  --out build-web-test/page || status=$$?; \
	$(SITE_CHECK) --app pollora --build $(WEB_BUILD) || status=$$?; \
	$(PYTHON) tests/web/a11y_check.py --site $(WEB_BUILD) \
	  --service $(BUILD)/tools/result_service/result_service --out build-web-test/a11y || status=$$?; \
	exit $$status
