/* The floor that bench/run.sh times terzine-sim's automatic run against: the
   plainest loop over the draws a random run makes, from the same generator,
   with none of the game around them. Each spin draws its number 0..36 and
   looks up its street, then draws streets 1..12 until nine distinct ones are
   marked, repeats discarded, as the run plans its next spin. Whatever it
   finds goes into a sum that is printed, so that the compiler can leave no
   draw out.

   Usage: floor [SPINS [SEED]]   (10000000 spins and seed 1 when not given)
   Prints one line: the sum. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

/* The generator's step, seed * 134775813 + 1 (mod 2^32), then a value in
   0..n-1: the high half of n times the new seed. */
static uint32_t draw(uint32_t* seed, uint32_t n) {
    *seed = *seed * 134775813u + 1u;
    return (uint32_t)(((uint64_t)n * *seed) >> 32);
}

int main(int argc, char** argv) {
    const long long spins = argc > 1 ? atoll(argv[1]) : 10000000;
    uint32_t seed = argc > 2 ? (uint32_t)strtoul(argv[2], NULL, 10) : 1u;
    uint64_t sum = 0;
    for (long long spin = 0; spin < spins; spin++) {
        const uint32_t number = draw(&seed, 37);
        /* The zero belongs to no street. */
        const uint32_t street = number == 0 ? 0 : (number - 1) / 3 + 1;
        uint32_t marks = 0; /* bit s-1 for street s */
        int marked = 0;
        while (marked < 9) {
            const uint32_t bit = 1u << draw(&seed, 12);
            if ((marks & bit) == 0) {
                marks |= bit;
                marked++;
            }
        }
        sum += street + marks;
    }
    printf("%llu\n", (unsigned long long)sum);
    return 0;
}
