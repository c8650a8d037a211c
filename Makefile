# make play: install what is missing, build, start the game.
# make test: install what is missing, build with sanitizers, run every test.
# make opponent: a second game with its own data folder (build/opponent), played by the bot, to meet the first online.
# make bench: install what is missing, build optimised, run the benchmarks.
JOBS ?= $(shell nproc)
ARGS ?=
# A new build folder is made with Ninja, which compiles a library's users while the library
# still links; a folder made earlier keeps the generator it has.
generator = $(if $(wildcard build/$(1)/CMakeCache.txt),,-G Ninja)

.PHONY: setup play opponent test bench clean

setup:
	@scripts/setup

play: setup
	@cmake --preset dev $(call generator,dev) >/dev/null
	@cmake --build --preset dev -j $(JOBS)
	./build/dev/pennaquil $(ARGS)

opponent: setup
	@cmake --preset dev $(call generator,dev) >/dev/null
	@cmake --build --preset dev -j $(JOBS)
	./build/dev/pennaquil --data-dir build/opponent --autoplay $(ARGS)

test: setup
	@cmake --preset asan $(call generator,asan) >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: setup
	@cmake --preset release $(call generator,release) >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

clean:
	rm -rf build
