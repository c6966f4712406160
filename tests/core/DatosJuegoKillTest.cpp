// Abracadino — the saved data survives a kill at any write: a value and its companion are found
// as they were or as they were being saved, never a pair that disagrees (which the next read
// would put back to its fallback).
//
// A forked child saves through DatosJuego with the store's file writes counted by a thin layer
// under SQLite; at write K the child kills itself with SIGKILL, for every K the saves make. The
// default run is short; ABRA_KILL_ROUNDS=N adds N rounds of random saves killed at a random write:
//   ABRA_KILL_ROUNDS=3000 build/tests/test_core --gtest_filter='DatosJuegoKill*'
#include "core/DatosJuego.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/app/Services.h"
#include "engine/core/Digest.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace {

namespace fs = std::filesystem;

// --- A file layer under SQLite that passes everything to the usual one and counts writes. ---

sqlite3_vfs* gBase = nullptr;
long gWrites = 0;
long gKillAt = 0;  // 0: never

struct CountingFile {
    sqlite3_file file;
    sqlite3_file* real;  // the usual layer's file, allocated right behind this struct
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK; }
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return Real(f)->pMethods->xRead(Real(f), p, n, at); }
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at)
{
    if (++gWrites == gKillAt)
        ::raise(SIGKILL);
    return Real(f)->pMethods->xWrite(Real(f), p, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return Real(f)->pMethods->xFetch(Real(f), at, n, out); }
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), at, p); }

sqlite3_io_methods gMethods[4];  // one per version the usual layer may hand out

int OpenFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* counting = reinterpret_cast<CountingFile*>(f);
    counting->real = reinterpret_cast<sqlite3_file*>(counting + 1);
    counting->file.pMethods = nullptr;
    int rc = gBase->xOpen(gBase, name, counting->real, flags, outFlags);
    if (counting->real->pMethods) {
        int version = counting->real->pMethods->iVersion;
        sqlite3_io_methods& m = gMethods[version];
        m = {version, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl,
             SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch};
        counting->file.pMethods = &m;
    }
    return rc;
}

// Makes the counting layer SQLite's default in this process (only ever in a forked child).
void CountWrites(long killAt)
{
    static sqlite3_vfs vfs;
    gBase = sqlite3_vfs_find(nullptr);
    vfs = *gBase;
    vfs.zName = "abra-counting";
    vfs.szOsFile = int(sizeof(CountingFile)) + gBase->szOsFile;
    vfs.xOpen = OpenFile;
    vfs.pAppData = nullptr;
    gWrites = 0;
    gKillAt = killAt;
    sqlite3_vfs_register(&vfs, 1);
}

// --- The saves a round makes, and what the file may hold after a kill. ---

// Keys of each saved kind, saved through the accessors the game uses.
enum class Que { TipoPuzle, Estrellas, LetraGameplay, LetraLigada, Sonido };
struct Guardado {
    Que que;
    std::string texto;  // the value's text: what its companion is made from
};

void Guarda(const Guardado& g)
{
    switch (g.que) {
    case Que::TipoPuzle: DatosJuego::AvanzarTipoPuzle(); break;
    case Que::Estrellas: DatosJuego::SetEstrellas(std::stoi(g.texto)); break;
    case Que::LetraGameplay: DatosJuego::SetLetraGameplay(g.texto); break;
    case Que::LetraLigada: DatosJuego::SetLetraLigada(g.texto == "1"); break;
    case Que::Sonido: DatosJuego::SetSonido(g.texto == "1"); break;
    }
}

std::string Clave(Que que)
{
    switch (que) {
    case Que::TipoPuzle: return std::string(Claves::TipoPuzle);
    case Que::Estrellas: return std::string(Claves::Estrellas);
    case Que::LetraGameplay: return std::string(Claves::LetraGameplay);
    case Que::LetraLigada: return std::string(Claves::LetraLigada);
    case Que::Sonido: return std::string(Claves::Sonido);
    }
    return {};
}

constexpr Que kTodas[] = {Que::TipoPuzle, Que::Estrellas, Que::LetraGameplay, Que::LetraLigada, Que::Sonido};

using Estado = std::map<std::string, std::string>;  // key -> value text

// What the store holds before the saves: none of it the fallback of its key.
const Estado kInicial = {{"TipoPuzle", "3"}, {"Estrellas", "41"}, {"LetraGameplay", "E"}, {"LetraLigada", "0"}, {"Sonido", "0"}};

Estado Tras(Estado estado, const Guardado& g)
{
    estado[Clave(g.que)] = g.texto;
    return estado;
}

// The text under key as DatosJuego stores it, and whether its companion agrees.
struct Leido {
    std::string texto;
    bool parCoincide;
};

Leido LeeCrudo(engine::Store& store, const std::string& clave)
{
    auto numero = store.GetInt(clave);
    std::string texto = numero ? std::to_string(*numero) : store.GetString(clave).value_or("<ausente>");
    std::string sal = store.GetString("Juego").value_or("");
    return {texto, store.GetString(clave + "CK") == engine::Sha1Base64(texto + sal)};
}

class DatosJuegoKillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "abra-kill-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        _path = _dir + "/abracadino.db";
        engine::Services::Reset();
        engine::Services::SetSystemLanguage("es");
        engine::Services::UseStore(engine::Store::Open(_path));
        DatosJuego::SetIdioma("es");
        DatosJuego::Inicializar();
        // Each kind as the game saves it: a string for the letter, integers for numbers and booleans.
        DatosJuego::Guardar(Claves::LetraGameplay, kInicial.at("LetraGameplay"));
        for (Que que : {Que::TipoPuzle, Que::Estrellas, Que::LetraLigada, Que::Sonido})
            DatosJuego::Guardar(Clave(que), std::stoi(kInicial.at(Clave(que))));
        engine::Services::Reset();  // closing folds the log into the file
        _inicial = Bytes(_path);
        ASSERT_FALSE(_inicial.empty());
    }
    void TearDown() override
    {
        engine::Services::Reset();
        fs::remove_all(_dir);
    }

    static std::string Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    struct Ronda {
        bool muerto = false;
        long escrituras = 0;  // file writes the child made (all of them when it was not killed)
        std::string fallo;    // empty when the file holds a whole state
        bool reset = false;   // a pair that disagrees was found
    };

    // Restores the store as SetUp left it, runs the saves in a child killed at write killAt
    // (never when 0), and checks the file holds the state before or after the save in progress.
    Ronda Corre(const std::vector<Guardado>& guardados, long killAt)
    {
        Ronda ronda;
        for (const char* suffix : {"-wal", "-shm"})
            fs::remove(_path + suffix);
        std::ofstream(_path, std::ios::binary | std::ios::trunc) << _inicial;

        int report[2];
        if (::pipe(report) != 0)
            return {false, 0, "no pipe", false};
        pid_t child = ::fork();
        if (child == 0) {
            ::close(report[0]);
            engine::Log::SetQuiet(true);
            CountWrites(killAt);
            engine::Services::Reset();
            engine::Services::SetSystemLanguage("es");
            engine::Services::UseStore(engine::Store::Open(_path));
            for (std::size_t i = 0; i < guardados.size(); ++i) {
                Guarda(guardados[i]);
                long hechos = long(i) + 1;
                if (::write(report[1], &hechos, sizeof hechos) != sizeof hechos)
                    ::_exit(2);
            }
            engine::Services::Reset();  // the close's checkpoint is written too, and may be killed
            long total = -gWrites;
            ::_exit(::write(report[1], &total, sizeof total) == sizeof total ? 0 : 2);
        }
        ::close(report[1]);
        long hechos = 0, valor = 0;
        while (::read(report[0], &valor, sizeof valor) == sizeof valor) {
            if (valor < 0)
                ronda.escrituras = -valor;
            else
                hechos = valor;
        }
        ::close(report[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ronda.muerto = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (!ronda.muerto && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            ronda.fallo = "the child failed without being killed";
            return ronda;
        }

        std::vector<Estado> estados{kInicial};
        for (auto& g : guardados)
            estados.push_back(Tras(estados.back(), g));

        engine::Services::Reset();
        engine::Services::SetSystemLanguage("es");
        engine::Services::UseStore(engine::Store::Open(_path));
        engine::Store& store = engine::Services::store();
        Estado crudo;
        for (Que que : kTodas) {
            Leido leido = LeeCrudo(store, Clave(que));
            crudo[Clave(que)] = leido.texto;
            ronda.reset |= !leido.parCoincide;
        }
        // Saves are whole and in order: the one in progress is there entirely or not at all.
        std::size_t despues = std::min(std::size_t(hechos) + 1, estados.size() - 1);
        if (crudo != estados[std::size_t(hechos)] && crudo != estados[despues]) {
            ronda.fallo = "after " + std::to_string(hechos) + " saves the file holds a state that never was:";
            for (auto& [clave, texto] : crudo)
                ronda.fallo += " " + clave + "=" + texto;
        }
        // The game's own reads agree and write nothing back.
        Estado leidoPorElJuego = {{"TipoPuzle", std::to_string(DatosJuego::TipoPuzle())},
                                  {"Estrellas", std::to_string(DatosJuego::Estrellas())},
                                  {"LetraGameplay", DatosJuego::LetraGameplay()},
                                  {"LetraLigada", DatosJuego::LetraLigada() ? "1" : "0"},
                                  {"Sonido", DatosJuego::Sonido() ? "1" : "0"}};
        if (ronda.fallo.empty() && !ronda.reset && leidoPorElJuego != crudo)
            ronda.fallo = "the game reads other values than the file holds";
        engine::Services::Reset();
        return ronda;
    }

    std::string _dir;
    std::string _path;
    std::string _inicial;
};

TEST_F(DatosJuegoKillTest, AKillAtAnyWriteLeavesTheOldOrTheNewPairNeverAReset)
{
    // One save of each kind: an integer, a string and a boolean, each over a value that is not
    // its fallback, so a reset would show even where the pair happened to agree.
    const std::vector<Guardado> guardados = {
        {Que::TipoPuzle, "4"}, {Que::LetraGameplay, "K"}, {Que::LetraLigada, "1"}, {Que::Estrellas, "42"}};
    Ronda entera = Corre(guardados, 0);
    ASSERT_TRUE(entera.fallo.empty()) << entera.fallo;
    ASSERT_GT(entera.escrituras, 0);

    int muertes = 0, resets = 0;
    for (long k = 1; k <= entera.escrituras; ++k) {
        Ronda ronda = Corre(guardados, k);
        muertes += ronda.muerto;
        resets += ronda.reset;
        EXPECT_TRUE(ronda.muerto) << "write " << k;
        EXPECT_FALSE(ronda.reset) << "killed at write " << k << " of " << entera.escrituras;
        EXPECT_TRUE(ronda.fallo.empty()) << "killed at write " << k << ": " << ronda.fallo;
    }
    std::printf("kills at every one of %ld writes: %d kills, resets found: %d\n", entera.escrituras, muertes, resets);
}

TEST_F(DatosJuegoKillTest, RandomSavesKilledAtRandomWrites)
{
    const char* env = std::getenv("ABRA_KILL_ROUNDS");
    int rondas = env ? std::atoi(env) : 40;
    std::mt19937 azar(env ? std::random_device{}() : 20261224u);
    int muertes = 0, resets = 0, fallos = 0;
    long escrituras = 0;
    for (int r = 0; r < rondas; ++r) {
        std::vector<Guardado> guardados;
        int n = std::uniform_int_distribution<int>(1, 8)(azar);
        Estado estado = kInicial;
        for (int i = 0; i < n; ++i) {
            Que que = kTodas[std::uniform_int_distribution<int>(0, 4)(azar)];
            std::string texto;
            switch (que) {
            case Que::TipoPuzle: {
                int siguiente = std::stoi(estado["TipoPuzle"]) + 1;
                texto = std::to_string(siguiente >= 5 ? 1 : siguiente);
                break;
            }
            case Que::Estrellas: texto = std::to_string(std::uniform_int_distribution<int>(-5, 100000)(azar)); break;
            case Que::LetraGameplay: texto = std::string(1, char('A' + azar() % 26)); break;
            default: texto.assign(1, azar() % 2 ? '1' : '0'); break;
            }
            guardados.push_back({que, texto});
            estado = Tras(estado, guardados.back());
        }
        // A save writes about once and the close a few times more; a kill past the end lets
        // the round finish, which must leave the last state.
        long hasta = 4 + 2L * n;
        Ronda ronda = Corre(guardados, std::uniform_int_distribution<long>(1, hasta)(azar));
        muertes += ronda.muerto;
        resets += ronda.reset;
        fallos += !ronda.fallo.empty();
        escrituras += ronda.escrituras;
        EXPECT_FALSE(ronda.reset) << "round " << r;
        EXPECT_TRUE(ronda.fallo.empty()) << "round " << r << ": " << ronda.fallo;
    }
    std::printf("%d rounds of random saves: %d kills, resets found: %d, states that never were: %d\n", rondas, muertes,
                resets, fallos);
    EXPECT_GT(muertes, rondas / 3);
}

} // namespace
