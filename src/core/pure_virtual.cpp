// A build without the C++ library (the 32-bit clang build) still has the
// accessible objects' abstract base: its table names this slot, which no
// call ever reaches.
extern "C" void __cxa_pure_virtual()
{
    __builtin_trap();
}
