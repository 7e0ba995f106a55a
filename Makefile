# The two commands: `make run` builds and starts the application, `make test`
# builds everything and runs every suite through CTest. `make install` / `make uninstall`
# (PREFIX, default /usr/local, and DESTDIR) and `make package` (a .deb in the build folder).
BUILD ?= build
PREFIX ?= /usr/local
DESTDIR ?=
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all build run test bench fuzz clean bootstrap bootstrap-test configure install uninstall package

all: build

bootstrap:
	scripts/bootstrap

bootstrap-test:
	scripts/bootstrap test

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

configure: $(BUILD)/CMakeCache.txt

build: bootstrap configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	scripts/run-app $(BUILD)

install: build
	DESTDIR="$(DESTDIR)" scripts/install-tree install $(BUILD) "$(PREFIX)"

uninstall:
	DESTDIR="$(DESTDIR)" scripts/install-tree uninstall $(BUILD) "$(PREFIX)"

package: build
	cd $(BUILD) && cpack

test: bootstrap-test
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DQL_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure --timeout 1800

bench: bootstrap-test
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DQL_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	scripts/bench $(BUILD)

fuzz: bootstrap-test
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DQL_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	scripts/fuzz $(BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD)
