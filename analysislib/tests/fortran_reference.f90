! Reference bytes for the library's tests, written by the Fortran run-time library itself:
!   fmt.txt  - F, E and I fields of the values in values.txt and ints.txt (one line per value)
!   seq.bin  - unformatted sequential records
!   dir.bin  - unformatted direct-access records (recl in bytes)
!   arr.bin  - a 2 x 3 real array file
!   sys.bin  - a 928-byte job system record
program fortran_reference
  implicit none
  double precision :: x, a(2,3)
  integer :: k, i, j, ios
  integer :: gc(55), gt(55), cw(55)
  character(len=4) :: gw(55)
  character(len=12) :: jname

  open(20, file='values.txt', status='old')
  open(21, file='fmt.txt', status='replace')
  do
    read(20, *, iostat=ios) x
    if (ios /= 0) exit
    write(21, '(F10.2,"|",F4.2,"|",F6.0,"|",F8.3,"|",E11.5,"|",E12.4,"|",E10.3,"|",E15.5,"|",E13.2,"|",F14.2)') &
      x, x, x, x, x, x, x, x, x, x
  end do
  close(20)
  open(20, file='ints.txt', status='old')
  do
    read(20, *, iostat=ios) k
    if (ios /= 0) exit
    write(21, '(I5,"|",I3,"|",I1,"|",I12,"|",I7)') k, k, k, k, k
  end do
  close(20)
  close(21)

  open(22, file='seq.bin', form='unformatted', access='sequential', status='replace')
  write(22) 1, 2, 3
  write(22) 1.5d0, -2.25d0
  write(22)
  write(22) 'FRAME1', -7
  close(22)

  open(23, file='dir.bin', form='unformatted', access='direct', recl=808, status='replace')
  write(23, rec=3) (dble(k), k = 1, 101)
  write(23, rec=1) 42
  close(23)

  a = reshape((/ 1d0, 4d0, 2d0, 5d0, 3d0, 6d0 /), (/ 2, 3 /))
  open(24, file='arr.bin', form='unformatted', access='sequential', status='replace')
  write(24) 2, 3, 6
  write(24) ((a(i,j), i = 1, 2), j = 1, 3)
  close(24)

  jname = 'FRAME1' // '    ' // char(8) // 'D'
  do k = 1, 55
    gw(k) = 'G' // char(48 + mod(k, 10)) // '  '
    gc(k) = k
    gt(k) = 100 + k
    cw(k) = -k
  end do
  cw(6) = 1048576
  open(25, file='sys.bin', form='unformatted', access='sequential', status='replace')
  write(25) jname, gw, gc, gt, 11, 12, 13, 14, 15, 16, 17, cw, 924, 928
  close(25)
end program fortran_reference
