# The two commands: `make run` builds and starts the application, `make test`
# builds everything and runs every suite through CTest.
BUILD ?= build
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all build run test bench fuzz clean bootstrap bootstrap-test configure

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
