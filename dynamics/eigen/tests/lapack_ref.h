// lapack_ref: the few LAPACK routines the tests use as independent references.
#pragma once
#include <vector>

extern "C" {
void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w, double* work,
            const int* lwork, int* info);
void dsygv_(const int* itype, const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* b,
            const int* ldb, double* w, double* work, const int* lwork, int* info);
}

// Eigenvalues (ascending) of the symmetric n x n column-major matrix A.
inline std::vector<double> lapack_eigenvalues(std::vector<double> A, int n) {
  std::vector<double> w(n);
  int lwork = -1, info = 0;
  double q = 0;
  dsyev_("N", "L", &n, A.data(), &n, w.data(), &q, &lwork, &info);
  lwork = static_cast<int>(q);
  std::vector<double> work(lwork);
  dsyev_("N", "L", &n, A.data(), &n, w.data(), work.data(), &lwork, &info);
  return w;
}

// Generalized eigenvalues of K x = lambda M x (both dense symmetric, M positive definite).
inline std::vector<double> lapack_generalized(std::vector<double> K, std::vector<double> M, int n) {
  std::vector<double> w(n);
  int itype = 1, lwork = -1, info = 0;
  double q = 0;
  dsygv_(&itype, "N", "L", &n, K.data(), &n, M.data(), &n, w.data(), &q, &lwork, &info);
  lwork = static_cast<int>(q);
  std::vector<double> work(lwork);
  dsygv_(&itype, "N", "L", &n, K.data(), &n, M.data(), &n, w.data(), work.data(), &lwork, &info);
  return info == 0 ? w : std::vector<double>{};
}
