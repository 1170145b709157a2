// The invoice-table stores of the record codec's tests, shared here to issue
// real invoices on the simulated disk.
#include "tests/support/invoice_stores.cpp"
