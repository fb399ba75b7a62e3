# The two set-up commands: `make run` and `make test`. Both install what is missing first.
PRESET ?= release
JOBS ?= $(shell nproc)
BUILD := build/$(PRESET)
ARGS ?=
# `make run` starts the maker-server kit beside the game; SERVER=none runs the game alone.
SERVER ?= kit

.PHONY: run test build deps bench assets clean

deps:
	@bash tools/install-deps.sh

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
ifeq ($(SERVER),none)
	$(BUILD)/frostella $(ARGS)
else
	@bash tools/maker-server/run-with-game.sh $(BUILD) $(ARGS)
endif

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/frostella_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

assets: deps
	@bash tools/render-assets.sh

clean:
	rm -rf build
