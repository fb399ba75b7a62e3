# The two set-up commands: `make run` and `make test`. Both install what is missing first.
PRESET ?= release
JOBS ?= $(shell nproc)
BUILD := build/$(PRESET)
ARGS ?=

.PHONY: run test test-asan build deps bench assets clean

deps:
	@bash tools/install-deps.sh

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/frostella $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer, leak checking on.
# Any sanitizer report fails its test; the graphics driver's own memory is suppressed.
ASAN_ENV := ASAN_OPTIONS=detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build build/asan -j $(JOBS)
	@cd build/asan && $(ASAN_ENV) ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/frostella_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

assets: deps
	@bash tools/render-assets.sh

clean:
	rm -rf build
