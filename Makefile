# Calmora: `make run` installs what is missing, builds and starts the app;
# `make test` does the same install and build, then runs every test suite.
.PHONY: build run test bench clean

build:
	@scripts/install-deps.sh
	@scripts/build.sh

run: build
	@scripts/run.sh

test: build
	@scripts/test.sh

bench: build
	@scripts/with-display.sh node bench/bench.mjs

clean:
	rm -rf build build-asan build-fuzz ui/dist
