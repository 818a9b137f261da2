# Thin entry points over CMake. `make run` builds and starts the program on
# the example project, with only what running needs; `make test` adds the
# test suites and their packages and runs every suite; `make bench` every
# benchmark.
BUILD       ?= build
PREFIX      ?= /usr/local
CMAKE_FLAGS ?=
JOBS        ?= 2
# What running needs: the program, the analyzer, the staged tree with its
# help pages.
RUN_TARGETS  = stage quarl help_pages

.PHONY: all deps deps-test configure configure-run build build-run run test bench install package clean

all: build

deps:
	scripts/install-deps

deps-test:
	scripts/install-deps --test

# A build tree made for running leaves the test suites out; a tree that
# exists keeps what it was configured with. The example project is written
# afresh from examples/ on every configure.
configure-run: deps
	@if [ -f $(BUILD)/CMakeCache.txt ]; then \
	    echo cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS); \
	    cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS); \
	else \
	    echo cmake -S . -B $(BUILD) -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS); \
	    cmake -S . -B $(BUILD) -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS); \
	fi

configure: deps-test
	cmake -S . -B $(BUILD) -DBUILD_TESTING=ON -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

build-run: configure-run
	cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build-run
	VQXAPPBASE=$(CURDIR)/$(BUILD)/stage $(BUILD)/stage/main/quarlgui $(CURDIR)/$(BUILD)/examples/example.vqx

test: build
	scripts/run-tests $(BUILD)

bench: build
	scripts/run-bench $(BUILD)

install: build-run
	cmake --install $(BUILD) --strip

package: build-run
	cd $(BUILD) && cpack

clean:
	rm -rf $(BUILD)
