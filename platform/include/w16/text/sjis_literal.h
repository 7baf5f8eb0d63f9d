// Placeholder until the text layer's compile-time converter lands: the text
// layer replaces this file with the real SJ() built on generated tables.
#pragma once
#define SJ(literal) (literal)
