#pragma once
// A C library loaded when first needed rather than with the program (each library the program
// links costs every start its mapping and relocation): `resolveLate` loads it and fills each
// function pointer with the symbol named beside it, all of them or none. The library stays
// loaded (QLibrary unloads only when asked). Used for libcrypto's digests and libqrencode.
//
//   decltype(&QRcode_free) codeFree = nullptr;
//   const bool ok = resolveLate(QStringLiteral("qrencode"), 4, lateSymbol(codeFree, "QRcode_free"), ...);

#include <QLibrary>
#include <QString>

#include <utility>

template <typename Fn>
struct LateSymbol {
    Fn *target;
    const char *name;
};

template <typename Fn>
LateSymbol<Fn> lateSymbol(Fn &target, const char *name)
{
    return {&target, name};
}

// False, every pointer left null, when the library cannot be loaded or a symbol is missing.
template <typename... Fn>
bool resolveLate(const QString &library, int majorVersion, LateSymbol<Fn>... symbols)
{
    QLibrary lib(library, majorVersion);
    if (!lib.load())
        return false;
    const bool all = ((*symbols.target = reinterpret_cast<Fn>(lib.resolve(symbols.name))) && ...);
    if (!all)
        ((*symbols.target = nullptr), ...);
    return all;
}
