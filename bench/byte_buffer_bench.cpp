// 1,000,000 mixed fields (byte, 16-, 32-, 64-bit integers, float, double) written and read back
// from Lua: ByteBuffer (one call per field, its only way) beside string.pack/string.unpack with
// one call per six-field record (the baseline) and the project's own "lpack" the same way. The
// call-per-field string.pack round of earlier comparisons is kept for reference.
#include <benchmark/benchmark.h>

#include "content/net/bindings.h"
#include "script/modules/lpack.h"
#include "script/state/env.h"

namespace {

// Compares four ways for a script to serialize the same numbers and read them back. The Lua source
// defines one global function per way, and each sums what it reads, so the reading has a used
// result. Every benchmark builds its own environment, loads all the functions untimed, and then
// runs just the one it was given by name, once per iteration.
constexpr const char* kScripts = R"(
local ROUNDS = 1000000 // 6 + 1   -- six fields a round: 1,000,002 fields

function ByteBufferRound()
    local w = Native.ByteBuffer()
    for i = 1, ROUNDS do
        w:WriteByte(i & 255)
        w:WriteShort(i & 65535)
        w:WriteInt(i)
        w:WriteLong(i * 4096)
        w:WriteFloat(i * 0.5)
        w:WriteDouble(i * 0.25)
    end
    local r = Native.ByteBuffer(w:ToBytes())
    local sum = 0
    for i = 1, ROUNDS do
        sum = sum + r:ReadByte() + r:ReadShort() + r:ReadInt() + r:ReadLong() + r:ReadFloat()
            + r:ReadDouble()
    end
    return sum
end

-- One call per record: the way a script packs a record with string.pack.
function StringPackRecordRound()
    local pack, unpack = string.pack, string.unpack
    local fmt = "<BI2i4i8>fd"
    local parts = {}
    for i = 1, ROUNDS do
        parts[i] = pack(fmt, i & 255, i & 65535, i, i * 4096, i * 0.5, i * 0.25)
    end
    local s = table.concat(parts)
    local sum, pos = 0, 1
    local a, b, c, d, e, f
    for i = 1, ROUNDS do
        a, b, c, d, e, f, pos = unpack(fmt, s, pos)
        sum = sum + a + b + c + d + e + f
    end
    return sum
end

-- The same with "lpack" (little-endian throughout, so the floats' byte order differs).
function LpackRecordRound()
    local lpack = require("lpack")
    local pack, unpack = lpack.pack, lpack.unpack
    local fmt = "BHilfd"
    local parts = {}
    for i = 1, ROUNDS do
        parts[i] = pack(fmt, i & 255, i & 65535, i, i * 4096, i * 0.5, i * 0.25)
    end
    local s = table.concat(parts)
    local sum, pos = 0, 1
    local a, b, c, d, e, f
    for i = 1, ROUNDS do
        a, b, c, d, e, f, pos = unpack(s, fmt, pos)
        sum = sum + a + b + c + d + e + f
    end
    return sum
end

function StringPackFieldRound()
    local pack, unpack = string.pack, string.unpack
    local parts, n = {}, 0
    for i = 1, ROUNDS do
        parts[n + 1] = pack("<B", i & 255)
        parts[n + 2] = pack("<I2", i & 65535)
        parts[n + 3] = pack("<i4", i)
        parts[n + 4] = pack("<i8", i * 4096)
        parts[n + 5] = pack(">f", i * 0.5)
        parts[n + 6] = pack(">d", i * 0.25)
        n = n + 6
    end
    local s = table.concat(parts)
    local sum, pos, v = 0, 1, 0
    for i = 1, ROUNDS do
        v, pos = unpack("<B", s, pos) sum = sum + v
        v, pos = unpack("<I2", s, pos) sum = sum + v
        v, pos = unpack("<i4", s, pos) sum = sum + v
        v, pos = unpack("<i8", s, pos) sum = sum + v
        v, pos = unpack(">f", s, pos) sum = sum + v
        v, pos = unpack(">d", s, pos) sum = sum + v
    end
    return sum
end
)";

void Run(benchmark::State& state, const char* function) {
    script::Env env;
    // Has to be in place before the timed call, because the lpack function runs its require each
    // time it is called, not when the chunk is loaded.
    env.AddBuiltin("lpack", script::OpenLpack);
    vorne::RegisterConnector(env);
    vorne::RegisterByteBuffer(env);
    env.RunChunk(kScripts, "bench");
    // The full collection is part of the timed work, so each iteration pays for the garbage it
    // made instead of leaving it to the next one.
    const std::string call = std::string("__sum = ") + function + "() collectgarbage()";
    for (auto _ : state) env.RunChunk(call, "bench");
    // Counts a field once although it is both written and read. The number repeats the script's
    // ROUNDS * 6 and must change along with it.
    state.SetItemsProcessed(state.iterations() * 1000002);
}

void BM_ByteBuffer_Lua(benchmark::State& state) { Run(state, "ByteBufferRound"); }
void BM_StringPackPerRecord_Lua_Baseline(benchmark::State& state) { Run(state, "StringPackRecordRound"); }
void BM_LpackPerRecord_Lua(benchmark::State& state) { Run(state, "LpackRecordRound"); }
void BM_StringPackPerField_Lua(benchmark::State& state) { Run(state, "StringPackFieldRound"); }

}  // namespace

BENCHMARK(BM_ByteBuffer_Lua)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringPackPerRecord_Lua_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LpackPerRecord_Lua)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringPackPerField_Lua)->Unit(benchmark::kMillisecond);
