# The two set-up commands: `make run` (the game and the kit only) and `make test` (everything,
# then every test). Both install what is missing first.
PRESET ?= release
JOBS ?= $(shell nproc)
BUILD := build/$(PRESET)
ARGS ?=
# ccache keeps its cache outside the clone (its default under the home folder); paths below the
# clone are hashed relative to it, so another clone of the same sources hits the same entries.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_DIR ?= $(HOME)/.cache/ccache
export CCACHE_MAXSIZE ?= 5G
export CCACHE_NOHASHDIR := 1
# `make run` starts the maker-server kit beside the game; SERVER=none runs the game alone.
SERVER ?= kit

.PHONY: run test test-asan build game deps bench assets clean fuzz web run-web test-web bench-web

deps:
	@bash tools/install-deps.sh

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# What `make run` needs and nothing more: the game, and the kit with its certificates unless
# SERVER=none. The test programs and the benchmarks are built by `make build` and `make test`.
ifeq ($(SERVER),none)
GAME_TARGETS := frostella
else
GAME_TARGETS := frostella maker-server maker-server-certs
endif
game: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target $(GAME_TARGETS)

run: game
ifeq ($(SERVER),none)
	$(BUILD)/frostella $(ARGS)
else
	@bash tools/maker-server/run-with-game.sh $(BUILD) $(ARGS)
endif

test: build web
	@bash tests/web/ensure-deps.sh
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer, leak checking on.
# Any sanitizer report fails its test; the graphics driver's own memory is suppressed. A failure
# is never run again. The one exception is a run that gave no verdict: LeakSanitizer's own
# tracer dying before it could look (this sandbox's ptrace makes it die now and then, about one
# process in a few hundred), in a test that otherwise passed. When every failure is of that
# kind, those tests alone run once more, said aloud; a second such death fails the run.
ASAN_ENV := ASAN_OPTIONS=detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build build/asan -j $(JOBS)
	@cd build/asan && { $(ASAN_ENV) ctest --output-on-failure -j $(JOBS) || { \
	  again=$$(bash ../../tools/asan-tracer-crashes.sh .); \
	  failed=$$(grep -c . Testing/Temporary/LastTestsFailed.log); \
	  [ -n "$$again" ] && [ "$$(echo "$$again" | wc -l)" -eq "$$failed" ] || exit 1; \
	  echo "LeakSanitizer's tracer died before it looked, in: $$(echo $$again); those run once more"; \
	  $(ASAN_ENV) ctest --output-on-failure -R "^($$(echo $$again | tr ' ' '|'))$$"; }; }

bench: build
	$(BUILD)/bench/frostella_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

# A short run of each fuzz target (FUZZ_SECONDS each), seeded with every input that once found
# a fault (tests/fuzz/corpus/<target>/, replayed by `make test` too) and with the sample
# documents of tests/fuzz/seeds/<target>/ where a target has them. What a run finds is
# written to build/fuzz/found/; copy it into the corpus once the fault is mended.
FUZZ_SECONDS ?= 30
FUZZ_TARGETS := json_reader key_value_reader settings_validator template_layout catalogue
fuzz:
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang++ (apt-get install clang libclang-rt-14-dev)"; exit 1; }
	@cmake -S tests/fuzz -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build/fuzz -j $(JOBS)
	@for target in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/work/$$target build/fuzz/found; \
	  echo "fuzzing $$target for $(FUZZ_SECONDS) s"; \
	  build/fuzz/fuzz_$$target -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -print_final_stats=1 \
	    -dict=tests/fuzz/$$target.dict -artifact_prefix=build/fuzz/found/$$target- \
	    build/fuzz/work/$$target tests/fuzz/corpus/$$target \
	    $$(test -d tests/fuzz/seeds/$$target && echo tests/fuzz/seeds/$$target) || exit 1; \
	done

# The browser edition in build/web/: the libraries built once from Debian's sources (cached
# outside the clone by tools/web/build-libs.sh), then the program compiled by emscripten.
WEB_BUILD := build/web-build
web: deps
	@prefix=$$(tools/web/build-libs.sh) && \
	  NODE_PATH=/usr/share/nodejs emcmake cmake -S tools/web -B $(WEB_BUILD) -DFROSTELLA_WEB_LIBS="$$prefix" \
	    -DFROSTELLA_WEB_OUT=$(CURDIR)/build/web >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)
	@bash tools/web/page.sh build/web

# `make run-web` serves the browser edition (build/web, made by `make web`) with the
# maker-server kit on one origin and prints the address to open. LISTEN=0.0.0.0 lets a phone or
# tablet of the same network open it; WEB_PORT=0 picks a free port.
LISTEN ?= 127.0.0.1
WEB_PORT ?= 8080
run-web: web
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target maker-server >/dev/null
	@bash web/install.sh build/web >/dev/null
	@bash tools/maker-server/run-web.sh $(BUILD) build/web $(LISTEN) $(WEB_PORT)

# The browser suite alone (`make test` runs it as the ctest test browser.walks), and the
# browser's benchmarks (tests/web/bench.mjs).
test-web: build web
	@bash tests/web/ensure-deps.sh
	@FROSTELLA_KIT=$(BUILD)/maker-server/maker-server node tests/web/run.mjs

bench-web: build web
	@bash tests/web/ensure-deps.sh
	@FROSTELLA_KIT=$(BUILD)/maker-server/maker-server \
	  FROSTELLA_NATIVE_BENCH=$(BUILD)/bench/frostella_bench node tests/web/bench.mjs

assets: deps
	@bash tools/render-assets.sh

clean:
	rm -rf build
